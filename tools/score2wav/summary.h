#pragma once

#include <cstddef>
#include <string>

namespace score2wav {

// The line that tells what was written, without its line feed: "out.wav: 30 notes, 16 s",
// "out.wav: 900 notes, 52:24.75", as scoretone::summary_text words them.
std::string summary_line(const std::string& output_name, std::size_t notes,
                         std::size_t samples);

// Prints the summary of the file `output_name`: on standard output, or on standard error
// when the file itself went to standard output. Throws std::runtime_error when the line
// cannot be written, as on a full disk.
void print_summary(const std::string& output_name, bool to_standard_output, std::size_t notes,
                   std::size_t samples);

}  // namespace score2wav
