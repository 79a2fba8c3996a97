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

// Makes room for one more entry, growing geometrically as push_back would.
template <class T>
void make_room(std::vector<T>& list) {
    if (list.size() == list.capacity()) {
        list.reserve(list.empty() ? 16 : 2 * list.size());
    }
}

// Checks each line of a score and appends its note to the three lists, counting every line.
class ScoreLines {
public:
    ScoreLines(const std::string& path, std::vector<Note>& notes, std::vector<int>& heights,
               std::vector<int>& durations)
        : path_(path), notes_(notes), heights_(heights), durations_(durations) {}

    // Reads the line [begin, end), LF excluded.
    void read(const char* begin, const char* end) {
        if (line_number_ == INT_MAX) {
            throw std::runtime_error("parse_music_file: too many lines in \"" + path_ + "\"");
        }
        ++line_number_;
        const ScannedLine line = scan_line(begin, end, name_);
        if (line.kind == LineKind::blank) {
            return;
        }
        if (line.kind == LineKind::malformed) {
            throw std::runtime_error(line_prefix() +
                                     "expected \"<note> <height> <duration>\", got: \"" +
                                     std::string(begin, line.text_length) + "\"");
        }
        if (line.height < 0 || line.height > 8) {
            throw std::runtime_error(line_prefix() + "height " + std::to_string(line.height) +
                                     " out of range [0, 8]");
        }
        if (line.duration <= 0) {
            throw std::runtime_error(line_prefix() + "duration must be positive, got " +
                                     std::to_string(line.duration));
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

private:
    std::string line_prefix() const { return "Line " + std::to_string(line_number_) + ": "; }

    const std::string& path_;
    std::vector<Note>& notes_;
    std::vector<int>& heights_;
    std::vector<int>& durations_;
    int line_number_ = 0;
    std::string name_;
};

// Cuts a stream of chunks into lines at each LF. A line that spans chunks is gathered in
// one reused buffer; every other line is read where it stands in its chunk.
class LineSplitter {
public:
    explicit LineSplitter(ScoreLines& lines) : lines_(lines) {}

    // Hands on every line that ends in [begin, end); the bytes after the last LF wait.
    void feed(const char* begin, const char* end) {
        const char* p = begin;
        while (const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
            const char* const line_end = static_cast<const char*>(lf);
            if (partial_.empty()) {
                lines_.read(p, line_end);
            } else {
                partial_.append(p, line_end);
                lines_.read(partial_.data(), partial_.data() + partial_.size());
                partial_.clear();
            }
            p = line_end + 1;
        }
        partial_.append(p, end);
    }

    // Hands on the bytes after the last LF, if there are any, as the final line.
    void finish() {
        if (!partial_.empty()) {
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
