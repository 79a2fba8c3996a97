#pragma once

#include <string>

#include "score_reading.h"

namespace scoretone {

// What the author of a score likely meant, for the slips that the reader's message leaves
// puzzling: a byte-order mark, a UTF-16 file, a no-break space, E# or B#, a lower-case
// name, a number past 32 bits. Empty for any other error.
std::string hint_for(const score_reading::ReadError& error);

}  // namespace scoretone
