#include "output/wav_header.h"

#include <stdexcept>
#include <string>

#include "rules/score_length.h"

namespace scoretone {

namespace {

unsigned char* put_u16(unsigned char* out, std::uint32_t value) {
    out[0] = static_cast<unsigned char>(value & 0xFF);
    out[1] = static_cast<unsigned char>(value >> 8 & 0xFF);
    return out + 2;
}

unsigned char* put_u32(unsigned char* out, std::uint32_t value) {
    return put_u16(put_u16(out, value & 0xFFFF), value >> 16);
}

unsigned char* put_tag(unsigned char* out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<unsigned char>(tag[i]);
    }
    return out + 4;
}

}  // namespace

std::array<unsigned char, wav_header_size> wav_header(std::uint64_t samples) {
    if (samples > max_wav_samples) {
        throw std::length_error("wav_header: " + std::to_string(samples) +
                                " samples are more than a WAV file holds (" +
                                std::to_string(max_wav_samples) + ")");
    }
    constexpr auto rate = static_cast<std::uint32_t>(sample_rate);
    constexpr std::uint32_t bytes_per_sample = 2;
    const auto data_size = static_cast<std::uint32_t>(samples * bytes_per_sample);
    std::array<unsigned char, wav_header_size> header{};
    unsigned char* out = header.data();
    out = put_tag(out, "RIFF");
    out = put_u32(out, 36 + data_size);
    out = put_tag(out, "WAVE");
    out = put_tag(out, "fmt ");
    out = put_u32(out, 16);                       // the size of the format chunk
    out = put_u16(out, 1);                        // integer PCM
    out = put_u16(out, 1);                        // one channel
    out = put_u32(out, rate);
    out = put_u32(out, rate * bytes_per_sample);  // bytes a second
    out = put_u16(out, bytes_per_sample);         // bytes a frame
    out = put_u16(out, 16);                       // bits a sample
    out = put_tag(out, "data");
    put_u32(out, data_size);
    return header;
}

}  // namespace scoretone
