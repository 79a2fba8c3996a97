#include "input/score_source.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "output/descriptors.h"
#include "rules/errors.h"

#if !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace scoretone {

namespace {

// The reader's line errors as ScoreErrors of the score `name`.
template <class Read>
Score read_as(const std::string& name, Read read) {
    try {
        return read();
    } catch (const std::runtime_error& error) {
        if (const auto line = line_of_error(error.what())) {
            throw ScoreError(error.what(), name, line);
        }
        throw;
    }
}

// Where each line of `text` begins, and one past its end.
std::vector<std::size_t> line_starts(const std::string& text) {
    std::vector<std::size_t> starts{0};
    for (std::size_t feed = text.find('\n'); feed != std::string::npos;
         feed = text.find('\n', feed + 1)) {
        starts.push_back(feed + 1);
    }
    if (starts.back() != text.size()) {
        starts.push_back(text.size());  // a last line without a line feed
    }
    return starts;
}

// The notes that lines [first, last) of `text` hold, counted from 0, as the reader reads
// them on their own; lines of an accepted score read alike alone and in the whole.
std::size_t notes_in(const std::string& text, const std::vector<std::size_t>& starts,
                     std::size_t first, std::size_t last) {
    try {
        return read_score_text(text.substr(starts[first], starts[last] - starts[first]))
            .notes.size();
    } catch (const std::exception&) {
        return 0;  // the file changed since it was read
    }
}

void find_note_lines(const std::string& text, const std::vector<std::size_t>& starts,
                     std::size_t first, std::size_t last, std::size_t notes,
                     std::vector<std::size_t>& lines) {
    if (notes == 0) {
        return;
    }
    if (notes == last - first) {
        for (std::size_t line = first; line < last; ++line) {
            lines.push_back(line + 1);
        }
        return;
    }
    const std::size_t middle = first + (last - first) / 2;
    const std::size_t before = notes_in(text, starts, first, middle);
    find_note_lines(text, starts, first, middle, before, lines);
    find_note_lines(text, starts, middle, last, notes - before, lines);
}

}  // namespace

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
    if (file.get() < 0 || fstat(file.get(), &status) != 0) {
        throw FileError(FileError::Action::open, path, errno);
    }
    if (S_ISREG(status.st_mode)) {
        return ScoreSource::file(path);
    }
    std::string bytes;
    if (!read_all(file.get(), bytes)) {
        throw FileError(FileError::Action::read, path, errno);
    }
    return ScoreSource(path, std::nullopt, std::move(bytes));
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
    if (path_) {
        return read_as(name_, [&] { return parse_score_file(*path_); });
    }
    return read_as(name_, [&] { return read_score_text(bytes_); });
}

std::string ScoreSource::contents() const {
    if (!path_) {
        return bytes_;
    }
    std::ifstream file(*path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::optional<std::size_t> ScoreSource::line_of_note(std::size_t index) const {
    const std::string text = contents();
    const std::vector<std::size_t> starts = line_starts(text);
    const auto notes_in_first = [&](std::size_t lines) {
        return notes_in(text, starts, 0, lines);
    };
    // The notes of the first n lines grow with n: the line of note `index` is the least n
    // whose lines hold more than `index` notes.
    std::size_t low = 1;
    std::size_t high = starts.size() - 1;
    if (notes_in_first(high) <= index) {
        return std::nullopt;
    }
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (notes_in_first(middle) > index) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return low;
}

std::vector<std::size_t> ScoreSource::note_lines() const {
    const std::string text = contents();
    const std::vector<std::size_t> starts = line_starts(text);
    const std::size_t line_count = starts.size() - 1;
    std::vector<std::size_t> lines;
    find_note_lines(text, starts, 0, line_count, notes_in(text, starts, 0, line_count), lines);
    return lines;
}

}  // namespace scoretone
