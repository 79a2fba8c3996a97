#pragma once

#include <cstddef>

#include "output/byte_sink.h"
#include "output/descriptors.h"
#include "vocabulary/callbacks.h"

namespace scoretone {

// Writes to an open file descriptor, which stays the caller's: a batch of runs with as few
// writev calls as it takes, a short write resumed where it stopped, a call interrupted by a
// signal made again, and a non-blocking descriptor that is full waited on with poll. Any
// other failure throws std::system_error with errno. `interruption_point`, when given, is
// called after a signal, after a short write and every wake_interval while the descriptor is
// full; what it throws ends the write. So that a pipe or FIFO that is never read cannot hold
// the write past that, such a descriptor is written, given an interruption point, through a
// non-blocking descriptor of its own opened afresh on the same pipe: the caller's descriptor
// and its flags stay as they are.
class DescriptorSink : public ByteSink {
public:
    explicit DescriptorSink(int descriptor, InterruptionPoint interruption_point = {});

    void write(const ByteRun* runs, std::size_t count) override;

private:
    int written_descriptor() const { return own_.get() >= 0 ? own_.get() : descriptor_; }
    void wait_until_writable() const;

    int descriptor_;
    InterruptionPoint interruption_point_;
    Descriptor own_;  // the non-blocking one, when there is one
};

}  // namespace scoretone
