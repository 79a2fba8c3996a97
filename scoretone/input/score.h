#pragma once

#include <string>

// Score is declared in the library's public header.
#include <scoretone/scoretone.h>

namespace scoretone {

// Reads the whole score file with the reader, notes, heights and durations alone; the
// reader's exceptions pass through.
Score parse_score_file(const std::string& path);

}  // namespace scoretone
