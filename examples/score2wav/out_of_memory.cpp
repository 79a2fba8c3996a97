#include "out_of_memory.h"

namespace score2wav {

std::string out_of_memory(std::uint64_t samples) {
    // The sound, 4 bytes a sample; saving holds two more copies of it and the 2-byte samples
    // of the file.
    constexpr std::uint64_t bytes_per_sample = 4 + 4 + 4 + 2;
    constexpr std::uint64_t mebibyte = 1 << 20;
    const std::uint64_t mebibytes = (samples * bytes_per_sample + mebibyte - 1) / mebibyte;
    return "out of memory: the score's " + std::to_string(samples) + " samples need " +
           std::to_string(mebibytes) + " MiB to be rendered and saved";
}

}  // namespace score2wav
