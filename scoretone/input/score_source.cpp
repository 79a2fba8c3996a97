/*
 * Settles whether a score's bytes come from a path opened later or from memory. Whether path_ is
 * set is all that tells the two apart, and both read() and bytes() branch on it. Where input can
 * be consumed only once, open() and standard_input() drain it through read_all while making the
 * source, so it can be read repeatedly afterwards.
 */
#include "input/score_source.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include <scoretone/errors.h>

#include "output/descriptors.h"

#if !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace scoretone {

ScoreSource::ScoreSource(std::string name, std::optional<std::string> path, std::string bytes)
    : name_(std::move(name)), path_(std::move(path)), bytes_(std::move(bytes)) {}

ScoreSource ScoreSource::file(const std::string& path) {
    return ScoreSource(path, path, "");
}

ScoreSource ScoreSource::text(std::string text, std::string name) {
    return ScoreSource(std::move(name), std::nullopt, std::move(text));
}

#if !defined(__EMSCRIPTEN__)
ScoreSource ScoreSource::open(const std::string& path) {
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    struct stat status {};
    // When open fails, fstat is skipped, so errno still holds open's reason.
    if (file.get() < 0 || fstat(file.get(), &status) != 0) {
        throw FileError(FileError::Action::open, path, errno);
    }
    if (S_ISREG(status.st_mode)) {
        // The descriptor only served to learn the file's type; the source keeps the path, which is
        // opened afresh for each read.
        return ScoreSource::file(path);
    }
    std::string bytes;
    if (!read_all(file.get(), bytes)) {
        throw FileError(FileError::Action::read, path, errno);
    }
    // Without a path, later reads use these bytes, while the name still shows the path in
    // messages.
    return ScoreSource(path, std::nullopt, std::move(bytes));
}

std::string ScoreSource::bytes() const {
    if (!path_) {
        return bytes_;
    }
    const Descriptor file(::open(path_->c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        throw FileError(FileError::Action::open, *path_, errno);
    }
    std::string bytes;
    if (!read_all(file.get(), bytes)) {
        throw FileError(FileError::Action::read, *path_, errno);
    }
    return bytes;
}

ScoreSource ScoreSource::standard_input() {
    std::string bytes;
    // A closed standard input fails the first read with EBADF.
    if (!read_all(STDIN_FILENO, bytes)) {
        throw std::runtime_error(std::string("cannot read the score from standard input: ") +
                                 std::strerror(errno));
    }
    return ScoreSource("standard input", std::nullopt, std::move(bytes));
}
#endif

Score ScoreSource::read() const {
    Score score = path_ ? read_score_file(*path_, name_) : read_score_text(bytes_, name_);
    // The reader functions fill in notes and warnings but not the source.
    score.source = name_;
    return score;
}

}  // namespace scoretone
