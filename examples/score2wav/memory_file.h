#pragma once

#include <string>

namespace score2wav {

// An anonymous file in memory, open for reading and writing, that the libraries can open
// by path as well; it is gone once closed.
class MemoryFile {
public:
    MemoryFile();
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    int descriptor() const { return descriptor_; }
    // A path that opens this file afresh, from its first byte.
    std::string path() const;

private:
    int descriptor_;
};

// Copies everything that can still be read from descriptor `from` to descriptor `to`;
// false when a read or a write fails.
bool copy_all(int from, int to);

}  // namespace score2wav
