#include "output/wav_output.h"

#include <stdexcept>
#include <system_error>
#include <utility>

#include <scoretone/tonewright.h>

#include "output/descriptors.h"
#include "rules/errors.h"

namespace scoretone {

void save_audio_through(int descriptor, const std::vector<float>& sound,
                        const std::string& path) {
    try {
        save_audio(path_of_descriptor(descriptor), sound);
    } catch (const std::runtime_error&) {
        // The library names the descriptor's path; the user gave this one.
        throw FileError(FileError::Action::write, path, 0);
    }
}

FileSink::FileSink(int descriptor, std::string path, InterruptionPoint interruption_point)
    : sink_(descriptor, std::move(interruption_point)), path_(std::move(path)) {}

void FileSink::write(const ByteRun* runs, std::size_t count) {
    try {
        sink_.write(runs, count);
    } catch (const std::system_error& error) {
        throw FileError(FileError::Action::write, path_, error.code().value());
    }
}

}  // namespace scoretone
