/*
 * Wraps a memfd descriptor that lives as long as its object, and copies between descriptors
 * through a 1 MiB buffer.
 */
#include "memory_file.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace score2wav {

MemoryFile::MemoryFile() : descriptor_(memfd_create("score2wav", MFD_CLOEXEC)) {
    if (descriptor_ < 0) {
        throw std::runtime_error(std::string("cannot create a file in memory: ") +
                                 std::strerror(errno));
    }
}

MemoryFile::~MemoryFile() {
    close(descriptor_);
}

std::string MemoryFile::path() const {
    // The new opening has its own offset, so writing through the path does not move the position
    // of descriptor_.
    return "/dev/fd/" + std::to_string(descriptor_);
}

bool copy_all(int from, int to) {
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t got = read(from, buffer.data(), buffer.size());
        if (got == 0) {
            return true;
        }
        if (got < 0 && errno != EINTR) {
            return false;
        }
        // An interrupted read leaves got at -1, so this loop is skipped and the read is tried
        // again. A short write continues from the first byte not yet written.
        for (ssize_t written = 0; written < got;) {
            const ssize_t put = write(to, buffer.data() + written, got - written);
            if (put < 0 && errno != EINTR) {
                return false;
            }
            written += put < 0 ? 0 : put;
        }
    }
}

}  // namespace score2wav
