#include "score_source.h"

#include <fstream>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace score2wav {

ScoreSource::ScoreSource(const std::string& path) : path_(path) {
    if (path == "-") {
        // Checked first: a closed standard input would be the copy's own descriptor.
        const std::runtime_error unreadable("cannot read the score from standard input");
        if (fcntl(STDIN_FILENO, F_GETFD) < 0) {
            throw unreadable;
        }
        copy_ = std::make_unique<MemoryFile>();
        if (!copy_all(STDIN_FILENO, copy_->descriptor())) {
            throw unreadable;
        }
        path_ = copy_->path();
    }
}

road::Score ScoreSource::read() const {
    return road::read_score(path_);
}

// In a score that the reader accepted, a line holds a note exactly when it has a byte other
// than space, tab and CR and the first such byte does not begin a comment: every other line
// is blank or a comment.
std::optional<std::size_t> ScoreSource::line_of_note(std::size_t index) const {
    std::ifstream file(path_, std::ios::binary);
    std::string line;
    std::size_t notes_before = 0;
    for (std::size_t number = 1; std::getline(file, line); ++number) {
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first != std::string::npos && line[first] != '#' && notes_before++ == index) {
            return number;
        }
    }
    return std::nullopt;
}

}  // namespace score2wav
