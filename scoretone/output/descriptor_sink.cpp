#include "output/descriptor_sink.h"

#include <cerrno>
#include <climits>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/uio.h>

namespace scoretone {

namespace {

#ifdef IOV_MAX
constexpr std::size_t max_pieces = IOV_MAX < 1024 ? IOV_MAX : 1024;
#else
constexpr std::size_t max_pieces = 16;  // the least that POSIX allows
#endif

[[noreturn]] void throw_errno(const char* call) {
    throw std::system_error(errno, std::generic_category(), call);
}

// A blocking pipe or FIFO's own non-blocking descriptor, or none. Opening fails where the
// pipe has no reader left, and the caller's descriptor then reports that as it would.
Descriptor non_blocking_pipe(int descriptor) {
    struct stat status {};
    const int flags = fcntl(descriptor, F_GETFL);
    if (fstat(descriptor, &status) != 0 || !S_ISFIFO(status.st_mode) || flags < 0 ||
        (flags & O_NONBLOCK)) {
        return Descriptor();
    }
    return Descriptor(
        open(path_of_descriptor(descriptor).c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
}

}  // namespace

DescriptorSink::DescriptorSink(int descriptor, InterruptionPoint interruption_point)
    : descriptor_(descriptor),
      interruption_point_(std::move(interruption_point)),
      own_(interruption_point_ ? non_blocking_pipe(descriptor) : Descriptor()) {}

void DescriptorSink::write(const ByteRun* runs, std::size_t count) {
    std::size_t run = 0;      // the first run not yet written in full
    std::size_t written = 0;  // and its bytes already written
    iovec pieces[max_pieces];
    for (;;) {
        int piece_count = 0;
        std::size_t asked = 0;
        for (std::size_t r = run; r < count && piece_count < static_cast<int>(max_pieces); ++r) {
            const std::size_t skip = r == run ? written : 0;
            if (runs[r].size > skip) {
                pieces[piece_count++] = {const_cast<unsigned char*>(runs[r].data) + skip,
                                         runs[r].size - skip};
                asked += runs[r].size - skip;
            }
        }
        if (piece_count == 0) {
            return;
        }
        const ssize_t result = writev(written_descriptor(), pieces, piece_count);
        if (result < 0) {
            if (errno == EINTR) {
                if (interruption_point_) {
                    interruption_point_();
                }
            } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
                wait_until_writable();
            } else {
                throw_errno("writev");
            }
            continue;
        }
        // A blocking write cut short by a signal returns what it wrote.
        if (static_cast<std::size_t>(result) < asked && interruption_point_) {
            interruption_point_();
        }
        auto left = static_cast<std::size_t>(result);
        while (run < count && left >= runs[run].size - written) {
            left -= runs[run].size - written;
            ++run;
            written = 0;
        }
        written += left;
    }
}

void DescriptorSink::wait_until_writable() const {
    pollfd descriptor{written_descriptor(), POLLOUT, 0};
    for (;;) {
        const int ready = poll(&descriptor, 1, interruption_point_ ? wake_interval_ms : -1);
        if (ready > 0) {
            return;  // writable, or an error that the next write reports
        }
        if (ready < 0 && errno != EINTR) {
            throw_errno("poll");
        }
        if (interruption_point_) {
            interruption_point_();
        }
    }
}

}  // namespace scoretone
