#pragma once

#include <scoretone/process.h>

#include "options.h"

namespace score2wav {

// Converts the score as the options ask, with the progress line where it is wanted and the
// hidden temporary removed on a signal.
scoretone::Conversion convert(const Options& options);

}  // namespace score2wav
