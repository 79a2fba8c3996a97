#pragma once

#include <string>
#include <vector>

#include <scoretone/scoretone.h>

namespace score2wav {

// Prints each warning of the score `score_name` on standard error, a line each:
// "score2wav: warning: x.txt: Line 3: \".5\" after the duration is ignored".
void print_warnings(const std::string& score_name, const std::vector<scoretone::Warning>& warnings);
// The same for warnings already worded, as the MIDI reader's are.
void print_warnings(const std::string& score_name, const std::vector<std::string>& warnings);

}  // namespace score2wav
