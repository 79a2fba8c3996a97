#pragma once

// A small header-only audio-file kit: holds channels of samples and writes them as a
// 16-bit integer PCM WAV file.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <huge_pages.h>

enum class AudioFileFormat { Wave = 2, Aiff = 3 };

namespace audio_file_detail {

// Both size fields of a WAV file are 32-bit: the RIFF size, 36 + 2 x frames x channels,
// must fit, which allows at most 2,147,483,629 frames of one channel.
inline bool wav_sizes_fit(std::uint64_t frames, std::uint64_t channels) {
    return channels != 0 && frames <= (UINT32_MAX - 36) / 2 / channels;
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

// Clamped to [-1, 1] and scaled by 32767, so -32768 never occurs; NaN becomes 0.
// Scaling first and clamping to +-32767 gives the same integer for every float, since a
// sample beyond +-1 scales beyond +-32767; in this order, with selections instead of
// branches, a loop of conversions vectorises.
inline std::int16_t to_pcm16(float sample) {
    const float scaled = sample * 32767.0f;
    const float clamped = std::max(std::min(scaled, 32767.0f), -32767.0f);
    return static_cast<std::int16_t>(clamped == clamped ? clamped : 0.0f);
}

}  // namespace audio_file_detail

template <class T>
class AudioFile {
public:
    using AudioBuffer = std::vector<std::vector<T>>;

    // Copies the channels; refuses an empty list or channels of unequal length.
    bool setAudioBuffer(const AudioBuffer& channels) {
        if (channels.empty()) {
            return false;
        }
        for (const auto& channel : channels) {
            if (channel.size() != channels.front().size()) {
                return false;
            }
        }
        AudioBuffer copy;
        copy.reserve(channels.size());
        for (const auto& channel : channels) {
            copy.push_back(huge_pages::copy_of(channel));
        }
        channels_ = std::move(copy);
        return true;
    }

    void setSampleRate(std::uint32_t rate) { sample_rate_ = rate; }
    void setBitDepth(int bits) { bit_depth_ = bits; }

    // Encodes the whole file in memory, then creates or truncates `path` and writes it.
    // Reports false for any format but 16-bit WAV, for sizes a WAV file cannot hold
    // (printing one line), and when the file cannot be opened or written in full.
    bool save(const std::string& path, AudioFileFormat format) const {
        if (format != AudioFileFormat::Wave || bit_depth_ != 16 || channels_.empty()) {
            return false;
        }
        const std::uint64_t frames = channels_.front().size();
        if (!audio_file_detail::wav_sizes_fit(frames, channels_.size())) {
            std::fputs("ERROR: Incorrect file or data chunk size.\n", stderr);
            return false;
        }
        const std::vector<unsigned char> bytes = encode_wav();
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        if (!file) {
            return false;
        }
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        file.close();
        return !file.fail();
    }

private:
    std::vector<unsigned char> encode_wav() const {
        using namespace audio_file_detail;
        const auto channels = static_cast<std::uint32_t>(channels_.size());
        const std::size_t frames = channels_.front().size();
        const auto data_size = static_cast<std::uint32_t>(frames * channels * 2);
        const std::size_t file_size = 44 + std::size_t{data_size};
        std::vector<unsigned char> bytes = huge_pages::empty_with_room<unsigned char>(file_size);
        bytes.resize(file_size);
        unsigned char* out = bytes.data();
        out = put_tag(out, "RIFF");
        out = put_u32(out, 36 + data_size);
        out = put_tag(out, "WAVE");
        out = put_tag(out, "fmt ");
        out = put_u32(out, 16);
        out = put_u16(out, 1);
        out = put_u16(out, static_cast<std::uint16_t>(channels));
        out = put_u32(out, sample_rate_);
        out = put_u32(out, sample_rate_ * channels * 2);
        out = put_u16(out, static_cast<std::uint16_t>(channels * 2));
        out = put_u16(out, 16);
        out = put_tag(out, "data");
        out = put_u32(out, data_size);
        if (channels == 1) {
            // One channel is one run of samples, which the compiler vectorises.
            for (const T sample : channels_.front()) {
                out = put_u16(out, static_cast<std::uint16_t>(to_pcm16(sample)));
            }
            return bytes;
        }
        for (std::size_t frame = 0; frame < frames; ++frame) {
            for (const auto& channel : channels_) {
                out = put_u16(out, static_cast<std::uint16_t>(to_pcm16(channel[frame])));
            }
        }
        return bytes;
    }

    AudioBuffer channels_;
    std::uint32_t sample_rate_ = 44100;
    int bit_depth_ = 16;
};
