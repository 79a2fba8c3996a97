#include "input/score_source.h"

#include <cerrno>
#include <stdexcept>
#include <string>
#include <thread>

#if defined(__EMSCRIPTEN__)
#include <cstdio>
#include <fstream>
#else
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <system_error>

#include "output/descriptor_sink.h"
#include "output/descriptors.h"
#endif

namespace scoretone {

namespace {

const std::runtime_error unreadable("cannot hand the score to the reader");

// The reader's errors about the file it was handed are about no file of the user's.
template <class Read>
Score read_handed(Read read) {
    try {
        return read();
    } catch (const std::runtime_error& error) {
        if (std::string(error.what()).rfind("parse_music_file: ", 0) == 0) {
            throw unreadable;
        }
        throw;
    }
}

}  // namespace

#if defined(__EMSCRIPTEN__)

// The module's file system is in memory: the text becomes a file there, for one read.
Score read_score_text(const std::string& text) {
    const std::string path = "/road-score.txt";
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        if (!(file << text) || !file.flush()) {
            throw unreadable;
        }
    }
    struct Removal {
        const std::string& path;
        ~Removal() { std::remove(path.c_str()); }
    } removal{path};
    return read_handed([&] { return parse_score_file(path); });
}

#else

// The text reaches the reader through a pipe, fed by a thread of its own: nothing is
// stored in a file, so no file-size limit applies and nothing is left behind.
Score read_score_text(const std::string& text) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        throw unreadable;
    }
    Descriptor reading(ends[0]);
    Descriptor writing(ends[1]);
    std::thread feeder([&text, &writing] {
        // A reader that stops early closes the pipe: the write then fails with EPIPE
        // rather than raising SIGPIPE for the whole process.
        sigset_t pipe_signal;
        sigemptyset(&pipe_signal);
        sigaddset(&pipe_signal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
        const ByteRun all{reinterpret_cast<const unsigned char*>(text.data()), text.size()};
        try {
            DescriptorSink(writing.get()).write(&all, 1);
        } catch (const std::system_error&) {
            // The reader stopped early, at an error of its own, which it reports.
        }
        writing = Descriptor();
    });
    struct Join {
        std::thread& feeder;
        Descriptor& reading;
        ~Join() {
            reading = Descriptor();
            feeder.join();
        }
    } join{feeder, reading};
    return read_handed([&] { return parse_score_file(path_of_descriptor(reading.get())); });
}

#endif

}  // namespace scoretone
