#include <climits>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "line_scanner.h"
#include "note_names.h"
#include "staffreader.h"

namespace {

// Large reads keep the file streams' per-call cost small next to the scanning.
constexpr std::size_t chunk_size = std::size_t{1} << 16;

// Grows `list` geometrically, as push_back would; kept out of line, so that the check in
// make_room is all that every note line pays.
template <class T>
[[gnu::noinline]] void grow(std::vector<T>& list) {
    list.reserve(list.empty() ? 16 : 2 * list.size());
}

// Makes room for one more entry.
template <class T>
void make_room(std::vector<T>& list) {
    if (list.size() == list.capacity()) {
        grow(list);
    }
}

// Checks each line of a score and appends its note to the three lists, counting every line.
class ScoreLines {
public:
    ScoreLines(const std::string& path, std::vector<Note>& notes, std::vector<int>& heights,
               std::vector<int>& durations)
        : path_(path), notes_(notes), heights_(heights), durations_(durations) {}

    // Reads every line in [begin, end); each one ends in an LF.
    void read(const char* const begin, const char* const end) {
        for (const char* line_begin = begin; line_begin != end;) {
            if (line_number_ == INT_MAX) {
                throw_too_many_lines();
            }
            ++line_number_;
            const ScannedLine line = scan_line(line_begin, end, name_);
            if (line.kind == LineKind::malformed) {
                throw_format_error(line_begin, line.end);
            }
            line_begin = line.end + 1;
            if (line.kind == LineKind::note) {
                append(line);
            }
        }
    }

private:
    // Checks a note line's values in their order and appends its note.
    void append(const ScannedLine& line) {
        if (line.height < 0 || line.height > 8) {
            throw_line_error("height " + std::to_string(line.height) + " out of range [0, 8]");
        }
        if (line.duration <= 0) {
            throw_line_error("duration must be positive, got " + std::to_string(line.duration));
        }
        const Note note = parse_note(name_, line_number_);
        // All three lists grow before any is appended to: an allocation failure then
        // leaves them of equal length.
        make_room(notes_);
        make_room(heights_);
        make_room(durations_);
        notes_.push_back(note);
        heights_.push_back(line.height);
        durations_.push_back(line.duration);
    }

    // The errors are built out of line, so that the path every good line takes stays small.
    [[noreturn, gnu::cold]] void throw_too_many_lines() const {
        throw std::runtime_error("parse_music_file: too many lines in \"" + path_ + "\"");
    }

    [[noreturn, gnu::cold]] void throw_format_error(const char* begin, const char* end) const {
        throw_line_error("expected \"<note> <height> <duration>\", got: \"" +
                         std::string(begin, end) + "\"");
    }

    [[noreturn, gnu::cold]] void throw_line_error(const std::string& what) const {
        throw std::runtime_error("Line " + std::to_string(line_number_) + ": " + what);
    }

    const std::string& path_;
    std::vector<Note>& notes_;
    std::vector<int>& heights_;
    std::vector<int>& durations_;
    int line_number_ = 0;
    std::string name_;
};

// Cuts a stream of chunks into lines at each LF. A line that spans chunks is gathered with
// its LF in one reused buffer; every other line is read where it stands in its chunk.
class LineSplitter {
public:
    explicit LineSplitter(ScoreLines& lines) : lines_(lines) {}

    // Hands on every line that ends in [begin, end); the bytes after the last LF wait.
    void feed(const char* begin, const char* end) {
        // Just past the chunk's last LF, or `begin` when it holds none.
        const char* limit = end;
        while (limit != begin && limit[-1] != '\n') {
            --limit;
        }
        const char* p = begin;
        if (!partial_.empty() && limit != begin) {
            const char* const lf =
                static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(limit - p)));
            p = lf + 1;
            partial_.append(begin, p);
            lines_.read(partial_.data(), partial_.data() + partial_.size());
            partial_.clear();
        }
        lines_.read(p, limit);
        partial_.append(limit, end);
    }

    // Hands on the bytes after the last LF, if there are any, as the final line, closed by
    // an LF of its own as the scanner expects.
    void finish() {
        if (!partial_.empty()) {
            partial_.push_back('\n');
            lines_.read(partial_.data(), partial_.data() + partial_.size());
        }
    }

private:
    ScoreLines& lines_;
    std::string partial_;
};

}  // namespace

void parse_music_file(std::string path, std::vector<Note>& notes, std::vector<int>& heights,
                      std::vector<int>& durations) {
    std::ifstream file(path, std::ios::in | std::ios::binary);
    if (!file.is_open()) {
        throw std::runtime_error("parse_music_file: cannot open \"" + path + "\"");
    }
    notes.clear();
    heights.clear();
    durations.clear();

    ScoreLines lines(path, notes, heights, durations);
    LineSplitter splitter(lines);
    std::vector<char> chunk(chunk_size);
    for (;;) {
        file.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        // The lines a failed read completed still count: they come before the failure.
        const char* const begin = chunk.data();
        splitter.feed(begin, begin + file.gcount());
        if (file.bad()) {
            throw std::runtime_error("parse_music_file: I/O error reading \"" + path + "\"");
        }
        if (file.eof()) {
            break;
        }
    }
    splitter.finish();
}
