#include "summary.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include <scoretone/process.h>

#include "clock.h"

namespace score2wav {

namespace {

constexpr std::uint64_t minute = 60 * 100;  // in hundredths of a second

// A length of a minute or more, rounded to the hundredth: "M:SS.ss" or "H:MM:SS.ss".
std::string clock_length(std::uint64_t hundredths) {
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%02u", static_cast<unsigned>(hundredths % 100));
    return clock_time(hundredths / 100) + fraction;
}

}  // namespace

std::string summary_line(const std::string& output_name, std::size_t notes,
                         std::size_t samples) {
    const auto rate = static_cast<std::uint64_t>(scoretone::samples_per_second());
    const std::uint64_t hundredths = (std::uint64_t{samples} * 100 + rate / 2) / rate;
    std::ostringstream line;
    line << output_name << ": " << notes << (notes == 1 ? " note, " : " notes, ");
    // Which form follows the rounded length, so that 59.999 s is "1:00.00", never "60 s".
    if (hundredths < minute) {
        line << static_cast<double>(samples) / scoretone::samples_per_second() << " s";
    } else {
        line << clock_length(hundredths);
    }
    return line.str();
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
