#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "options.h"

namespace score2wav {

// What a conversion did, for the summary.
struct Converted {
    std::string output_name;  // the path as given, or "standard output"
    bool to_standard_output;
    std::size_t notes;
    std::uint64_t samples;
};

// Reads the score once, checks every note and the length before anything is rendered,
// renders it and writes the WAV file, replacing OUT only once it is complete.
Converted convert(const Options& options);

}  // namespace score2wav
