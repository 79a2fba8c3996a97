/*
 * Closes owned descriptors and moves whole streams through raw ones. The read and write loops
 * retry calls interrupted by a signal, and wait in poll when a non-blocking descriptor is not
 * ready, so callers see only success or a real failure.
 */
#include <road/descriptors.h>

#include <cerrno>
#include <cstddef>
#include <vector>

#include <poll.h>
#include <unistd.h>

namespace road {

namespace {

// Waits until `descriptor` can be read or written; false when poll fails.
bool wait_for(int descriptor, short events) {
    pollfd entry{descriptor, events, 0};
    for (;;) {
        // The wait has no time limit. A hang-up or error on the descriptor also counts as ready;
        // the next read or write then reports it.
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
    // Without this check a self-move would close the descriptor and keep its stale number.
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

// Appends until end of file; on failure, what was read so far stays in `bytes`.
bool read_all(int descriptor, std::string& bytes) {
    std::vector<char> buffer(std::size_t{1} << 16);
    for (;;) {
        const ssize_t got = read(descriptor, buffer.data(), buffer.size());
        if (got > 0) {
            bytes.append(buffer.data(), static_cast<std::size_t>(got));
        } else if (got == 0) {
            return true;
        } else if (would_block(errno)) {
            if (!wait_for(descriptor, POLLIN)) {
                return false;
            }
        } else if (errno != EINTR) {
            return false;
        }
    }
}

bool write_all(int descriptor, const void* data, std::size_t size) {
    const char* next = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t put = write(descriptor, next, size);
        if (put >= 0) {
            // A write may be partial: after 4 of 10 bytes, the next call starts at the fifth with
            // 6 left.
            next += put;
            size -= static_cast<std::size_t>(put);
        } else if (would_block(errno)) {
            if (!wait_for(descriptor, POLLOUT)) {
                return false;
            }
        } else if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

std::string path_of_descriptor(int descriptor) {
    return "/proc/self/fd/" + std::to_string(descriptor);
}

}  // namespace road
