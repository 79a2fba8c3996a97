#pragma once

#include <cstddef>

#include "output/byte_sink.h"
#include "vocabulary/callbacks.h"

namespace scoretone {

// Writes to an open file descriptor, which stays the caller's: a batch of runs with as few
// writev calls as it takes, a short write resumed where it stopped, a call interrupted by a
// signal made again, and a non-blocking descriptor that is full waited on with poll. Any
// other failure throws std::system_error with errno. `interruption_point`, when given, is
// called after a signal and every 50 ms while the descriptor is full; what it throws ends
// the write.
class DescriptorSink : public ByteSink {
public:
    explicit DescriptorSink(int descriptor, InterruptionPoint interruption_point = {});

    void write(const ByteRun* runs, std::size_t count) override;

private:
    void wait_until_writable() const;

    int descriptor_;
    InterruptionPoint interruption_point_;
};

}  // namespace scoretone
