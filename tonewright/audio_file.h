#pragma once

// A small header-only audio-file kit: holds channels of samples and writes them as a
// 16-bit integer PCM WAV file.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <huge_pages.h>
#include <wav_format.h>

#include "file_replacement.h"

enum class AudioFileFormat { Wave = 2, Aiff = 3 };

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

    // Encodes the whole file in memory, then writes it to a new file that replaces `path`
    // once complete, or, where that would change more than the file's content, creates or
    // truncates `path` and writes it there.
    // Reports false for any format but 16-bit WAV, for sizes a WAV file cannot hold
    // (printing one line), and when the file cannot be opened or written in full.
    bool save(const std::string& path, AudioFileFormat format) const {
        if (format != AudioFileFormat::Wave || bit_depth_ != 16 || channels_.empty()) {
            return false;
        }
        const std::uint64_t frames = channels_.front().size();
        if (!wav_format::wav_sizes_fit(frames, channels_.size())) {
            std::fputs("ERROR: Incorrect file or data chunk size.\n", stderr);
            return false;
        }
        const std::vector<unsigned char> bytes = encode_wav();
        // Replaced whole where it can be, so that a write cut short leaves the old file.
        const Replacement replaced = replace_file(path, bytes.data(), bytes.size());
        if (replaced != Replacement::not_possible) {
            return replaced == Replacement::written;
        }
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
        using namespace wav_format;
        const auto channels = static_cast<std::uint16_t>(channels_.size());
        const std::size_t frames = channels_.front().size();
        const auto file_size = static_cast<std::size_t>(wav_file_size(std::uint64_t{frames} * channels));
        std::vector<unsigned char> bytes = huge_pages::empty_with_room<unsigned char>(file_size);
        bytes.resize(file_size);
        unsigned char* out = put_header(bytes.data(), frames, channels, sample_rate_);
        if (channels == 1) {
            put_pcm16(channels_.front().data(), frames, out);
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
    std::uint32_t sample_rate_ = wav_format::sample_rate;
    int bit_depth_ = 16;
};
