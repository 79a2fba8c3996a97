#pragma once

#include <scoretone/errors.h>

namespace scoretone {

// Where warning_message(warning) quotes the text the reader ignored.
Quote warning_quote(const Warning& warning);

}  // namespace scoretone
