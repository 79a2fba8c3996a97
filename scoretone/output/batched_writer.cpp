/*
 * Collects runs until about 1 MiB is pending, then passes them to the sink in one call. Short runs
 * gather in a buffer, long ones are only pointed to, and flush() ends the life of both.
 */
#include "output/batched_writer.h"

#include <utility>

namespace scoretone {

BatchedWriter::BatchedWriter(ByteSink& sink) : sink_(sink) {
    copies_.reserve(copy_buffer_bytes);
}

bool BatchedWriter::add(const unsigned char* data, std::size_t size) {
    if (size == 0) {
        return false;
    }
    if (size <= copied_run_bytes) {
        // Flushing first keeps the insert within capacity, so pointers in runs_ stay valid. With
        // 262144 bytes of room, 128 runs of 2048 fit and the next one flushes.
        if (copies_.size() + size > copies_.capacity()) {
            flush();
        }
        const unsigned char* const copy = copies_.data() + copies_.size();
        copies_.insert(copies_.end(), data, data + size);
        // A copy after the copy that the last run holds extends that run.
        if (last_run_copied_) {
            runs_.back().size += size;
        } else {
            runs_.push_back({copy, size});
        }
        last_run_copied_ = true;
    } else {
        runs_.push_back({data, size});
        last_run_copied_ = false;
    }
    bytes_ += size;
    if (bytes_ >= batch_bytes) {
        flush();
    }
    return !last_run_copied_ && !runs_.empty();
}

void BatchedWriter::keep_until_written(std::vector<unsigned char>&& bytes) {
    kept_.push_back(std::move(bytes));
}

void BatchedWriter::flush() {
    if (!runs_.empty()) {
        sink_.write(runs_.data(), runs_.size());
    }
    // Dropped only after the write, which still reads kept_ and copies_ through these runs.
    runs_.clear();
    kept_.clear();
    copies_.clear();
    last_run_copied_ = false;
    bytes_ = 0;
}

}  // namespace scoretone
