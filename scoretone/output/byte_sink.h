#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace scoretone {

// Bytes to be written, read in place while a write lasts.
struct ByteRun {
    const unsigned char* data;
    std::size_t size;
};

// Where the bytes of a file go, in order, a batch of runs at a time.
class ByteSink {
public:
    virtual ~ByteSink() = default;

    // Told the size of the whole file once, before its first bytes.
    virtual void start(std::uint64_t file_size) { static_cast<void>(file_size); }

    // Writes the runs, in order and in full, or throws.
    virtual void write(const ByteRun* runs, std::size_t count) = 0;
};

// The whole file in memory, allocated once at the size that start() is told.
class MemorySink : public ByteSink {
public:
    // Throws std::length_error for a size that no vector here can hold.
    void start(std::uint64_t file_size) override;
    void write(const ByteRun* runs, std::size_t count) override;

    const std::vector<unsigned char>& bytes() const { return bytes_; }
    // The bytes, moved out; the sink is empty afterwards.
    std::vector<unsigned char> take();

private:
    std::vector<unsigned char> bytes_;
};

}  // namespace scoretone
