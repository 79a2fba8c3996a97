#pragma once

#include <array>
#include <cstdint>

#include <wav_format.h>

namespace scoretone {

using wav_format::max_wav_samples;
using wav_format::wav_file_size;
constexpr std::size_t wav_header_size = wav_format::header_size;

// The header that save_audio writes before `samples` samples: 16-bit mono PCM.
// Throws std::length_error for more than max_wav_samples.
std::array<unsigned char, wav_header_size> wav_header(std::uint64_t samples);

}  // namespace scoretone
