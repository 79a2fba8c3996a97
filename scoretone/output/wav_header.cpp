/*
 * Builds a mono header in a fixed array. The count is checked before put_header runs, because a
 * WAV header keeps its sizes in 32-bit fields, which a longer sound would overflow.
 */
#include "output/wav_header.h"

#include <stdexcept>
#include <string>

namespace scoretone {

std::array<unsigned char, wav_header_size> wav_header(std::uint64_t samples) {
    if (samples > max_wav_samples) {
        throw std::length_error("wav_header: " + std::to_string(samples) +
                                " samples are more than a WAV file holds (" +
                                std::to_string(max_wav_samples) + ")");
    }
    std::array<unsigned char, wav_header_size> header{};
    wav_format::put_header(header.data(), samples, 1, wav_format::sample_rate);
    return header;
}

}  // namespace scoretone
