#include "output/pcm16.h"

namespace scoretone {

void to_pcm16_bytes(const float* samples, std::size_t count, unsigned char* bytes) {
    // Byte by byte, whatever the machine's own order; the compiler vectorises the loop.
    for (std::size_t i = 0; i < count; ++i) {
        const auto value = static_cast<std::uint16_t>(to_pcm16(samples[i]));
        bytes[2 * i] = static_cast<unsigned char>(value & 0xFF);
        bytes[2 * i + 1] = static_cast<unsigned char>(value >> 8);
    }
}

}  // namespace scoretone
