/*
 * Gives a descriptor a single owner that closes it, and reads one to its end whether or not it
 * blocks. read_all gathers data in fixed-size blocks, waits with poll when a non-blocking
 * descriptor has nothing yet, and repeats a call that a signal interrupted. Other failures come
 * back as false, and the callers take the reason from errno.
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
        // Without a timeout, poll returns only once something is pending; a hang-up or error
        // counts too, and shows in the next read.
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
    // The destructor skips -1, so closing is now up to the caller.
    descriptor_ = -1;
    return descriptor;
}

bool read_all(int descriptor, std::string& bytes) {
    // Read in blocks and joined once at the end: a string that doubled as it grew would hold
    // a long input three times over while it moves.
    constexpr std::size_t block_size = std::size_t{1} << 20;
    std::vector<std::string> blocks;
    std::size_t total = 0;
    for (;;) {
        if (blocks.empty() || blocks.back().size() == block_size) {
            blocks.emplace_back();
            blocks.back().reserve(block_size);
        }
        std::string& block = blocks.back();
        const std::size_t held = block.size();
        block.resize(block_size);
        const ssize_t got = read(descriptor, block.data() + held, block_size - held);
        // Cut back to what arrived: with 4096 bytes held, 1044480 are asked for, and if 100 come
        // the block ends at 4196.
        block.resize(held + (got > 0 ? static_cast<std::size_t>(got) : 0));
        if (got > 0) {
            total += static_cast<std::size_t>(got);
        } else if (got == 0) {
            break;
        } else if (would_block(errno)) {
            if (!wait_until_readable(descriptor)) {
                return false;
            }
        } else if (errno != EINTR) {
            return false;
        }
    }
    // Reached only at the end of input, so a failed read leaves the caller's string untouched.
    bytes.reserve(bytes.size() + total);
    for (std::string& block : blocks) {
        bytes += block;
        block = std::string();
    }
    return true;
}

std::string path_of_descriptor(int descriptor) {
    return "/proc/self/fd/" + std::to_string(descriptor);
}

}  // namespace scoretone
