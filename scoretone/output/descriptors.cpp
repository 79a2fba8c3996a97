/*
 * Holds descriptors and reads them to their end. Ownership turns on release, which hands the
 * number out and leaves -1 behind: both moves go through it, so the object moved from closes
 * nothing later. read_all tells its cases apart by the result of read and by errno, and sleeps in
 * wait_until_readable instead of spinning when there is nothing to read yet.
 */
#include "output/descriptors.h"

#include <cerrno>
#include <cstddef>
#include <vector>

#include <poll.h>
#include <unistd.h>

namespace scoretone {

namespace {

// Waits until `descriptor` can be read; false when poll fails.
bool wait_until_readable(int descriptor) {
    pollfd entry{descriptor, POLLIN, 0};
    for (;;) {
        // A hang-up or an error on the descriptor also makes poll return a positive count; the
        // read that follows then tells which it was.
        if (poll(&entry, 1, -1) >= 0) {
            return true;
        }
        if (errno != EINTR) {
            return false;
        }
    }
}

bool would_block(int error) {
    return error == EAGAIN || error == EWOULDBLOCK;
}

}  // namespace

Descriptor::~Descriptor() {
    if (descriptor_ >= 0) {
        close(descriptor_);
    }
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0) {
            close(descriptor_);
        }
        descriptor_ = other.release();
    }
    return *this;
}

int Descriptor::release() {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    return descriptor;
}

bool read_all(int descriptor, std::string& bytes) {
    std::vector<char> buffer(std::size_t{1} << 16);
    // Bytes appended before a failure stay in `bytes`, and an interrupted read is simply made
    // again.
    for (;;) {
        const ssize_t got = read(descriptor, buffer.data(), buffer.size());
        if (got > 0) {
            bytes.append(buffer.data(), static_cast<std::size_t>(got));
        } else if (got == 0) {
            return true;
        } else if (would_block(errno)) {
            if (!wait_until_readable(descriptor)) {
                return false;
            }
        } else if (errno != EINTR) {
            return false;
        }
    }
}

std::string path_of_descriptor(int descriptor) {
    return "/proc/self/fd/" + std::to_string(descriptor);
}

}  // namespace scoretone
