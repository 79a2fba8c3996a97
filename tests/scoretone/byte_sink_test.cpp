#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include "output/byte_sink.h"
#include "output/descriptor_sink.h"

namespace {

// Runs of every size from none to a few pipe buffers, more than one writev takes, and the
// bytes they hold one after the other.
struct Runs {
    std::vector<unsigned char> bytes;
    std::vector<scoretone::ByteRun> runs;

    Runs() {
        std::vector<std::size_t> sizes;
        for (std::size_t i = 0; i < 3000; ++i) {
            sizes.push_back(i % 7 == 0 ? 0 : i * 37 % 5000);
        }
        sizes.push_back(300000);
        std::size_t total = 0;
        for (const std::size_t size : sizes) {
            total += size;
        }
        bytes.resize(total);
        for (std::size_t i = 0; i < total; ++i) {
            bytes[i] = static_cast<unsigned char>(i * 7 + i / 251);
        }
        std::size_t at = 0;
        for (const std::size_t size : sizes) {
            runs.push_back({bytes.data() + at, size});
            at += size;
        }
    }

    std::string text() const { return {bytes.begin(), bytes.end()}; }
};

// A pipe whose read end a thread drains, slowly at first, into `read`.
class DrainedPipe {
public:
    explicit DrainedPipe(bool non_blocking) {
        if (pipe(ends_) != 0) {
            throw std::system_error(errno, std::generic_category(), "pipe");
        }
        if (non_blocking) {
            fcntl(ends_[1], F_SETFL, fcntl(ends_[1], F_GETFL) | O_NONBLOCK);
        }
        reader_ = std::thread([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            char buffer[4096];
            for (ssize_t got; (got = ::read(ends_[0], buffer, sizeof buffer)) > 0;) {
                read_.append(buffer, static_cast<std::size_t>(got));
            }
        });
    }
    ~DrainedPipe() {
        all_read();
        close(ends_[0]);
    }

    int write_end() const { return ends_[1]; }

    // The bytes written, once the write end is closed and all is read.
    const std::string& all_read() {
        close_write_end();
        if (reader_.joinable()) {
            reader_.join();
        }
        return read_;
    }

private:
    void close_write_end() {
        if (ends_[1] >= 0) {
            close(ends_[1]);
            ends_[1] = -1;
        }
    }

    int ends_[2];
    std::string read_;
    std::thread reader_;
};

TEST(MemorySink, HoldsTheRunsInOneAllocationOfTheSizeTold) {
    const Runs runs;
    scoretone::MemorySink sink;
    sink.start(runs.bytes.size());
    const unsigned char* const storage = sink.bytes().data();
    sink.write(runs.runs.data(), runs.runs.size() / 2);
    sink.write(runs.runs.data() + runs.runs.size() / 2, runs.runs.size() - runs.runs.size() / 2);
    EXPECT_EQ(sink.bytes().data(), storage);
    EXPECT_EQ(sink.bytes().capacity(), runs.bytes.size());
    const std::vector<unsigned char> taken = sink.take();
    EXPECT_EQ(taken, runs.bytes);
    EXPECT_TRUE(sink.bytes().empty());
}

TEST(DescriptorSink, WritesEveryRunThroughAPipe) {
    const Runs runs;
    for (const bool non_blocking : {false, true}) {
        DrainedPipe pipe(non_blocking);
        scoretone::DescriptorSink(pipe.write_end()).write(runs.runs.data(), runs.runs.size());
        EXPECT_EQ(pipe.all_read(), runs.text()) << (non_blocking ? "non-blocking" : "blocking");
    }
}

TEST(DescriptorSink, AFailureThrowsItsErrno) {
    const Runs runs;
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    const struct {
        int descriptor;
        std::errc error;
    } cases[] = {{full, std::errc::no_space_on_device}, {-1, std::errc::bad_file_descriptor}};
    for (const auto& c : cases) {
        try {
            scoretone::DescriptorSink(c.descriptor).write(runs.runs.data(), runs.runs.size());
            ADD_FAILURE() << "no error for descriptor " << c.descriptor;
        } catch (const std::system_error& error) {
            EXPECT_EQ(error.code(), std::make_error_code(c.error)) << error.what();
        }
    }
    close(full);
}

struct Interrupted {};

// A write that cannot go on, on a pipe that no one reads, ends with what the interruption
// point throws: while a non-blocking descriptor is full, and after a signal that interrupts
// the write on a blocking one.
TEST(DescriptorSink, TheInterruptionPointEndsAWriteThatWaits) {
    struct sigaction action {};
    action.sa_handler = [](int) {};  // no SA_RESTART: the signal interrupts the write
    struct sigaction before {};
    ASSERT_EQ(sigaction(SIGUSR1, &action, &before), 0);
    // Should the interruption never come, closing the read end ends the write with EPIPE.
    const auto sigpipe_before = std::signal(SIGPIPE, SIG_IGN);
    const Runs runs;
    for (const bool non_blocking : {true, false}) {
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        if (non_blocking) {
            fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK);
        }
        std::atomic<bool> interrupted{false};
        std::thread writer([&] {
            scoretone::DescriptorSink sink(ends[1], [] { throw Interrupted{}; });
            try {
                sink.write(runs.runs.data(), runs.runs.size());
            } catch (const Interrupted&) {
                interrupted = true;
            } catch (const std::system_error&) {
            }
        });
        const pthread_t thread = writer.native_handle();
        for (int i = 0; !interrupted && i < 2000; ++i) {
            pthread_kill(thread, SIGUSR1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        close(ends[0]);
        writer.join();
        EXPECT_TRUE(interrupted) << (non_blocking ? "non-blocking" : "blocking");
        close(ends[1]);
    }
    std::signal(SIGPIPE, sigpipe_before);
    sigaction(SIGUSR1, &before, nullptr);
}

// A blocking pipe that no one reads, and no signal: the interruption point still wakes at
// least every 50 ms, and what it throws once another thread asks ends the write. The
// caller's descriptor keeps its flags.
TEST(DescriptorSink, TheInterruptionPointWakesAWriteIntoAPipeNeverRead) {
    const auto sigpipe_before = std::signal(SIGPIPE, SIG_IGN);
    const Runs runs;
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const int flags = fcntl(ends[1], F_GETFL);
    std::atomic<int> calls{0};
    std::atomic<bool> stop{false};
    std::atomic<bool> interrupted{false};
    std::thread writer([&] {
        scoretone::DescriptorSink sink(ends[1], [&] {
            ++calls;
            if (stop) {
                throw Interrupted{};
            }
        });
        try {
            for (;;) {
                sink.write(runs.runs.data(), runs.runs.size());
            }
        } catch (const Interrupted&) {
            interrupted = true;
        } catch (const std::system_error&) {
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const int woken = calls;
    stop = true;
    for (int i = 0; !interrupted && i < 200; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    close(ends[0]);  // should the interruption never come, the write ends with EPIPE
    writer.join();
    EXPECT_TRUE(interrupted);
    EXPECT_GE(woken, 5);
    EXPECT_EQ(fcntl(ends[1], F_GETFL), flags);
    close(ends[1]);
    std::signal(SIGPIPE, sigpipe_before);
}

}  // namespace
