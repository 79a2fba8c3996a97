#include "summary.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <stdexcept>

#include <scoretone/process.h>

namespace score2wav {

std::string summary_line(const std::string& output_name, std::size_t notes,
                         std::size_t samples) {
    // A name is shown as errors show it: a terminal never acts on its bytes.
    return scoretone::printable(output_name) + ": " + scoretone::summary_text(notes, samples);
}

void print_summary(const std::string& output_name, bool to_standard_output, std::size_t notes,
                   std::size_t samples) {
    // Standard output holds nothing but the WAV file when it is the file.
    std::ostream& out = to_standard_output ? std::cerr : std::cout;
    errno = 0;
    out << summary_line(output_name, notes, samples) << '\n' << std::flush;
    if (!out) {
        // The stream keeps no reason; the failed write left it in errno.
        const int reason = errno;
        throw std::runtime_error(std::string("cannot write the summary to ") +
                                 (to_standard_output ? "standard error" : "standard output") +
                                 (reason != 0 ? std::string(": ") + std::strerror(reason) : ""));
    }
}

}  // namespace score2wav
