#pragma once

#include <string>

namespace scoretone {

// An open file descriptor, closed when it goes; negative for none.
class Descriptor {
public:
    explicit Descriptor(int descriptor = -1) : descriptor_(descriptor) {}
    ~Descriptor();
    Descriptor(Descriptor&& other) noexcept : descriptor_(other.release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return descriptor_; }
    int release();

private:
    int descriptor_;
};

// Appends everything that can still be read from `descriptor` to `bytes`, waiting on a
// non-blocking one; false, with errno set, when a read fails.
bool read_all(int descriptor, std::string& bytes);

// A path that opens `descriptor`'s own file afresh, never a name in a folder.
std::string path_of_descriptor(int descriptor);

}  // namespace scoretone
