#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace scoretone {

constexpr std::size_t wav_header_size = 44;

// The most samples a WAV file holds: its RIFF size, 36 + 2 bytes a sample, is a 32-bit field.
constexpr std::uint64_t max_wav_samples = 2147483629;

// The bytes of a WAV file of `samples` 16-bit samples: its header and its data.
constexpr std::uint64_t wav_file_size(std::uint64_t samples) {
    return wav_header_size + 2 * samples;
}

// The header that save_audio writes before `samples` samples: 16-bit mono PCM at 44100 Hz.
// Throws std::length_error for more than max_wav_samples.
std::array<unsigned char, wav_header_size> wav_header(std::uint64_t samples);

}  // namespace scoretone
