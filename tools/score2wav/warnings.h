#pragma once

#include <string>
#include <vector>

#include <scoretone/scoretone.h>

namespace score2wav {

// Prints the warnings of the score `score_name` on standard error, a line each, the first
// shown_warnings of them and then one that counts the rest:
// "score2wav: warning: x.txt: Line 3: \".5\" after the duration is ignored",
// "score2wav: warning: x.txt: … and 5 more warnings".
void print_warnings(const std::string& score_name, const std::vector<scoretone::Warning>& warnings);
// The same for warnings already worded, as the MIDI reader's are, shown as many at most.
void print_warnings(const std::string& score_name, const std::vector<std::string>& warnings);

}  // namespace score2wav
