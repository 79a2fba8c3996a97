/*
 * Estimates the memory for a sound at 14 bytes a sample and words the failure message, rounding
 * up: 100000 samples need 1400000 bytes, told as 2 MiB.
 */
#include "out_of_memory.h"

namespace score2wav {

std::uint64_t plain_road_memory(std::uint64_t samples) {
    constexpr std::uint64_t bytes_per_sample = 4 + 4 + 4 + 2;
    return samples * bytes_per_sample;
}

std::string out_of_memory(std::uint64_t samples, std::uint64_t bytes) {
    constexpr std::uint64_t mebibyte = 1 << 20;
    return "out of memory: the score's " + std::to_string(samples) + " samples need " +
           std::to_string((bytes + mebibyte - 1) / mebibyte) + " MiB to be rendered";
}

}  // namespace score2wav
