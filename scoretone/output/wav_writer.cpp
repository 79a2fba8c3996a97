/*
 * Writes the header, then counts down the bytes it promised as samples are added, so that finish()
 * flushes only a file whose length agrees with its header.
 */
#include "output/wav_writer.h"

#include <array>
#include <stdexcept>
#include <string>
#include <utility>

#include "output/wav_header.h"

namespace scoretone {

WavWriter::WavWriter(ByteSink& sink, std::uint64_t samples)
    : writer_(sink), bytes_left_(samples * wav_format::bytes_per_sample) {
    // Built before sink.start(), since it throws for too many samples.
    const std::array<unsigned char, wav_header_size> header = wav_header(samples);
    sink.start(wav_file_size(samples));
    writer_.add(header.data(), header.size());
}

bool WavWriter::add(const unsigned char* data, std::size_t size) {
    // Compared before the subtraction, which would wrap round below zero.
    if (size > bytes_left_) {
        throw std::logic_error("more samples than the WAV header tells");
    }
    bytes_left_ -= size;
    return writer_.add(data, size);
}

void WavWriter::keep_until_written(std::vector<unsigned char>&& bytes) {
    writer_.keep_until_written(std::move(bytes));
}

void WavWriter::finish() {
    if (bytes_left_ != 0) {
        throw std::logic_error(std::to_string(bytes_left_) +
                               " bytes of samples short of what the WAV header tells");
    }
    writer_.flush();
}

}  // namespace scoretone
