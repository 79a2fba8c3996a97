#pragma once

#include <optional>

#include <scoretone/errors.h>

namespace scoretone {

// Where warning_message(warning) quotes the text the reader ignored; none for a warning
// with a message of its own, which quotes nothing.
std::optional<Quote> warning_quote(const Warning& warning);

}  // namespace scoretone
