#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "output/batched_writer.h"
#include "output/byte_sink.h"

namespace scoretone {

// The one writer of WAV files: the header that save_audio writes for `samples` 16-bit mono
// samples, then their bytes in file order, handed to a sink in large batches (BatchedWriter:
// a long run is written in place).
class WavWriter {
public:
    // Tells the sink the file's size and gathers the header. Throws std::length_error,
    // before the sink is told anything, for more than max_wav_samples.
    WavWriter(ByteSink& sink, std::uint64_t samples);

    // As BatchedWriter::add and keep_until_written, for the samples' bytes.
    bool add(const unsigned char* data, std::size_t size);
    void keep_until_written(std::vector<unsigned char>&& bytes);

    // Writes whatever is gathered. Throws std::logic_error when the bytes added are not
    // those of the samples told.
    void finish();

private:
    BatchedWriter writer_;
    std::uint64_t bytes_left_;
};

}  // namespace scoretone
