#pragma once

// The one sound format of the system: mono samples at 44100 per second, written as a
// 16-bit integer PCM WAV file of a 44-byte header and the samples. Rendering counts its
// samples here and both WAV writers encode here, so that a note's length and a file's
// bytes have one rule wherever they are computed. Everything is internal to the unit that
// includes it: a library that uses it exports none of it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace wav_format {
namespace {

constexpr std::uint32_t sample_rate = 44100;  // samples per second of every sound
constexpr float float_sample_rate = static_cast<float>(sample_rate);

// The samples of a sound `seconds` long: seconds times the rate in single precision,
// truncated toward zero. None when that product is NaN, -1 or less, or 2^31 or more, which
// no 32-bit count holds (the conversion would be undefined).
inline std::optional<std::int32_t> sample_count(float seconds) {
    const float product = seconds * float_sample_rate;
    if (!(product > -1.0f) || product >= 2147483648.0f) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(product);
}

constexpr std::size_t header_size = 44;
constexpr std::uint32_t bytes_per_sample = 2;

// The most samples, over all channels, that a WAV file describes: its RIFF size,
// 36 + 2 bytes a sample, is a 32-bit field.
constexpr std::uint64_t max_wav_samples = (std::uint64_t{UINT32_MAX} - 36) / bytes_per_sample;

// Whether `frames` frames of `channels` channels fit those 32-bit sizes.
constexpr bool wav_sizes_fit(std::uint64_t frames, std::uint64_t channels) {
    return channels != 0 && frames <= max_wav_samples / channels;
}

// The bytes of a WAV file of `samples` samples: its header and its data.
constexpr std::uint64_t wav_file_size(std::uint64_t samples) {
    return header_size + bytes_per_sample * samples;
}

inline unsigned char* put_u16(unsigned char* out, std::uint16_t value) {
    out[0] = static_cast<unsigned char>(value & 0xFF);
    out[1] = static_cast<unsigned char>(value >> 8);
    return out + 2;
}

inline unsigned char* put_u32(unsigned char* out, std::uint32_t value) {
    out = put_u16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    return put_u16(out, static_cast<std::uint16_t>(value >> 16));
}

inline unsigned char* put_tag(unsigned char* out, const char (&tag)[5]) {
    return std::copy(tag, tag + 4, out);
}

// Writes the header_size bytes before `frames` frames of `channels` channels at `rate`
// and returns the end; the sizes must fit (wav_sizes_fit).
inline unsigned char* put_header(unsigned char* out, std::uint64_t frames,
                                 std::uint16_t channels, std::uint32_t rate) {
    const std::uint32_t frame_bytes = channels * bytes_per_sample;
    const auto data_size = static_cast<std::uint32_t>(frames * frame_bytes);
    out = put_tag(out, "RIFF");
    out = put_u32(out, 36 + data_size);
    out = put_tag(out, "WAVE");
    out = put_tag(out, "fmt ");
    out = put_u32(out, 16);                 // the size of the format chunk
    out = put_u16(out, 1);                  // integer PCM
    out = put_u16(out, channels);
    out = put_u32(out, rate);
    out = put_u32(out, rate * frame_bytes);  // bytes a second
    out = put_u16(out, static_cast<std::uint16_t>(frame_bytes));
    out = put_u16(out, 16);                 // bits a sample
    out = put_tag(out, "data");
    return put_u32(out, data_size);
}

// A sample as the file holds it: clamped to [-1, 1], scaled by 32767 in single precision
// and truncated toward zero, so -32768 never occurs; NaN becomes 0. Scaling first and
// clamping to +-32767 gives the same integer for every float, since a sample beyond +-1
// scales beyond +-32767; in this order, with selections instead of branches, a loop of
// conversions vectorises.
inline std::int16_t to_pcm16(float sample) {
    const float scaled = sample * 32767.0f;
    const float clamped = std::max(std::min(scaled, 32767.0f), -32767.0f);
    return static_cast<std::int16_t>(clamped == clamped ? clamped : 0.0f);
}

// Writes `count` samples as the data of a WAV file, to_pcm16 of each low byte first, and
// returns the end: byte by byte, whatever the machine's own order, in a loop the compiler
// vectorises.
inline unsigned char* put_pcm16(const float* samples, std::size_t count, unsigned char* out) {
    for (std::size_t i = 0; i < count; ++i) {
        out = put_u16(out, static_cast<std::uint16_t>(to_pcm16(samples[i])));
    }
    return out;
}

}  // namespace
}  // namespace wav_format
