#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace scoretone {

// A sample as a 16-bit WAV file holds it, by save_audio's rule: clamped to [-1, 1] (a NaN
// passes both bounds), scaled by 32767 in single precision and truncated toward zero; a
// NaN becomes 0. So -32768 never occurs.
inline std::int16_t to_pcm16(float sample) {
    const float clamped = std::max(std::min(sample, 1.0f), -1.0f);
    const float scaled = clamped * 32767.0f;
    return static_cast<std::int16_t>(scaled == scaled ? scaled : 0.0f);
}

// Writes `count` samples to `bytes` as the data of a WAV file: to_pcm16 of each,
// little-endian, 2 * count bytes.
void to_pcm16_bytes(const float* samples, std::size_t count, unsigned char* bytes);

}  // namespace scoretone
