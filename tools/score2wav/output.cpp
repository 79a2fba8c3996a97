/*
 * Decides once, when a Destination is built, whether the sound goes to standard output or to a
 * file, and an empty file_ records the first case for all later calls. A file is registered with
 * remove_on_signal until commit has put it in place; standard output needs no commit. Saving to
 * standard output runs through a pipe and a second thread, whose write error is carried back and
 * thrown by the calling thread.
 */
#include "output.h"

#include <cerrno>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "output/descriptor_sink.h"
#include "output/descriptors.h"
#include "rules/errors.h"
#include "output/wav_output.h"

#include "signals.h"

namespace score2wav {

namespace {

scoretone::FileError write_failure(const std::string& path, int error_number) {
    return scoretone::FileError(scoretone::FileError::Action::write, path, error_number);
}

// save_audio into a pipe whose bytes a thread of its own passes on to `descriptor`: the
// library opens the pipe, never the file behind the descriptor, which may be a log opened
// for appending that a reopening would truncate.
void save_through_pipe(const std::vector<float>& sound, int descriptor, const std::string& path) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        throw write_failure(path, errno);
    }
    scoretone::Descriptor reading(ends[0]);
    scoretone::Descriptor writing(ends[1]);
    int passing_error = 0;
    std::thread passer([&] {
        scoretone::DescriptorSink output(descriptor);
        unsigned char buffer[1 << 16];
        for (;;) {
            const ssize_t got = read(reading.get(), buffer, sizeof buffer);
            // An interrupted read passes both tests and is tried again; 0 means that the write end
            // is closed and the pipe empty.
            if (got == 0 || (got < 0 && errno != EINTR)) {
                return;
            }
            if (got > 0 && passing_error == 0) {
                const scoretone::ByteRun run{buffer, static_cast<std::size_t>(got)};
                try {
                    output.write(&run, 1);
                } catch (const std::system_error& error) {
                    passing_error = error.code().value();  // read on, so that save_audio ends
                }
            }
        }
    });
    struct Join {
        std::thread& passer;
        scoretone::Descriptor& writing;
        ~Join() {
            // The passer's read returns 0 only once the write end is closed, so that comes before
            // the join, which would otherwise wait forever. This also covers an exception from
            // save_audio_through: destroying a thread that is still joinable would terminate the
            // program.
            writing = scoretone::Descriptor();
            if (passer.joinable()) {
                passer.join();
            }
        }
    } join{passer, writing};
    scoretone::save_audio_through(writing.get(), sound, path);
    writing = scoretone::Descriptor();
    // The join makes passing_error readable here without a lock, and the destructor of Join then
    // finds nothing left to join.
    passer.join();
    if (passing_error != 0) {
        throw write_failure(path, passing_error);
    }
}

bool same_file(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

}  // namespace

bool is_standard_output(const std::string& path) {
    if (path == "-") {
        return true;
    }
    struct stat output {};
    struct stat named {};
    // A path that does not exist yet fails stat, so it counts as a file of its own.
    return fstat(STDOUT_FILENO, &output) == 0 && stat(path.c_str(), &named) == 0 &&
           same_file(output, named);
}

Destination::Destination(const std::string& path) : path_(path) {
    if (!score2wav::is_standard_output(path)) {
        const SignalsHeld held;
        file_.emplace(path, act_on_held_signals);
        // The names come from file_, so this can only follow its creation; held spans both steps.
        remove_on_signal(file_->temporary_name(), file_->private_folder(), file_->descriptor());
    }
}

std::string Destination::name() const {
    return file_ ? path_ : "standard output";
}

int Destination::descriptor() const {
    return file_ ? file_->descriptor() : STDOUT_FILENO;
}

void Destination::save(const std::vector<float>& sound) {
    if (!file_) {
        save_through_pipe(sound, STDOUT_FILENO, path_);
        return;
    }
    scoretone::save_audio_through(file_->descriptor(), sound, path_);
}

void Destination::commit() {
    if (file_) {
        const SignalsHeld held;
        file_->commit();
        // Reached only when commit has returned: if it throws, the temporary stays registered.
        remove_on_signal("", "", -1);
    }
}

std::string standard_output_refusal() {
    // Tested first because isatty is also 0 for a closed descriptor, which would then pass as
    // usable.
    if (fcntl(STDOUT_FILENO, F_GETFD) < 0) {
        return "standard output is closed";
    }
    if (isatty(STDOUT_FILENO)) {
        return "will not write a WAV file to a terminal; redirect standard output or name a "
               "file";
    }
    return "";
}

}  // namespace score2wav
