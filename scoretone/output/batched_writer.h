#pragma once

#include <cstddef>
#include <vector>

#include "output/byte_sink.h"

namespace scoretone {

// Gathers runs of bytes in file order and hands them to a sink in batches of about
// batch_bytes. A short run is copied into a buffer of the writer's own; a longer one is
// written in place, so its bytes must stay where they are until the next flush: bytes
// whose owner would free them sooner are moved in with keep_until_written.
class BatchedWriter {
public:
    static constexpr std::size_t batch_bytes = std::size_t{1} << 20;
    static constexpr std::size_t copied_run_bytes = 2048;   // the longest run copied
    static constexpr std::size_t copy_buffer_bytes = 256 << 10;

    explicit BatchedWriter(ByteSink& sink);

    // Adds a run after those before; a full batch is written at once. True when the bytes
    // are to be written in place, false when they are copied or written already.
    bool add(const unsigned char* data, std::size_t size);
    // Keeps `bytes`, which the run just added refers to in place, until it is written.
    void keep_until_written(std::vector<unsigned char>&& bytes);
    // Writes whatever is gathered.
    void flush();

private:
    ByteSink& sink_;
    std::vector<ByteRun> runs_;
    std::vector<std::vector<unsigned char>> kept_;
    std::vector<unsigned char> copies_;  // never reallocated: runs point into it
    bool last_run_copied_ = false;
    std::size_t bytes_ = 0;
};

}  // namespace scoretone
