#include "score_reading.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "message_text.h"
#include "line_scanner.h"
#include "note_names.h"

namespace score_reading {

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

void clear(const ScoreLists& lists) {
    lists.notes.clear();
    lists.heights.clear();
    lists.durations.clear();
    if (lists.lines != nullptr) {
        lists.lines->clear();
    }
    if (lists.ignored != nullptr) {
        lists.ignored->clear();
    }
}

ReadError file_error(Failure failure, std::string message) {
    ReadError error;
    error.failure = failure;
    error.message = std::move(message);
    return error;
}

// Checks each line of a score and appends its note to the lists, counting every line; the
// first line that fails leaves its error in error().
class ScoreLines {
public:
    ScoreLines(std::string_view path, const ScoreLists& lists) : path_(path), lists_(lists) {}

    // Reads every line in [begin, end), each of which ends in an LF; false at an error.
    bool read(const char* const begin, const char* const end) {
        const EndsInLineFeed bounds{end};
        for (const char* line_begin = begin; line_begin != end;) {
            const char* const line_end = read_line(line_begin, bounds);
            if (line_end == nullptr) {
                return false;
            }
            line_begin = line_end + 1;
        }
        return true;
    }

    // Reads [begin, end) as the last line, which has no LF; false at an error.
    bool read_last(const char* const begin, const char* const end) {
        return read_line(begin, EndsAtLimit{end}) != nullptr;
    }

    ReadError take_error() { return std::move(error_); }

private:
    // Reads the line at `begin`; gives where it ends, or null at an error.
    template <class Bounds>
    const char* read_line(const char* const begin, Bounds bounds) {
        if (line_number_ == INT_MAX) {
            too_many_lines();
            return nullptr;
        }
        ++line_number_;
        const ScannedLine line = scan_line(begin, bounds, name_);
        if (line.kind == LineKind::malformed || (line.kind == LineKind::note && !append(line))) {
            fail(begin, line, bounds);
            return nullptr;
        }
        // A note line that ends right after its duration, as nearly all do, is done here.
        if (line.kind == LineKind::note && line.end != line.duration_end && lists_.ignored != nullptr) {
            note_ignored(line.duration_end, bounds);
        }
        return line.end;
    }

    // Checks a note line's values in their order and appends its note; false when a check
    // fails, which fail() then tells apart.
    bool append(const ScannedLine& line) {
        if (line.height < 0 || line.height > 8 || line.duration <= 0) {
            return false;
        }
        const Note* const note = find_note(name_);
        if (note == nullptr) {
            return false;
        }
        // All lists grow before any is appended to: an allocation failure then leaves them
        // of equal length.
        make_room(lists_.notes);
        make_room(lists_.heights);
        make_room(lists_.durations);
        if (lists_.lines != nullptr) {
            make_room(*lists_.lines);
        }
        lists_.notes.push_back(*note);
        lists_.heights.push_back(line.height);
        lists_.durations.push_back(line.duration);
        if (lists_.lines != nullptr) {
            lists_.lines->push_back(line_number_);
        }
        return true;
    }

    // Records the text after a note line's duration, if it is more than blanks and a comment.
    template <class Bounds>
    [[gnu::cold, gnu::noinline]] void note_ignored(const char* const duration_end, Bounds bounds) {
        const char* const first = skip_blanks(duration_end, bounds);
        const char* last = first;
        for (const char* p = first; bounds.at(p) != '#' && bounds.at(p) != '\n'; ++p) {
            if (!is_field_blank(*p)) {
                last = p + 1;
            }
        }
        if (last != first) {
            lists_.ignored->push_back(
                {line_number_, std::string(first, static_cast<std::size_t>(last - first))});
        }
    }

    // Records why the line at `begin` failed. Out of line, so that the path every good
    // line takes stays small.
    template <class Bounds>
    [[gnu::cold, gnu::noinline]] void fail(const char* const begin, const ScannedLine& line,
                                           Bounds bounds) {
        error_.line = line_number_;
        error_.height = line.height;
        error_.duration = line.duration;
        const auto offset = [begin](const char* end) {
            return end == nullptr ? FieldEnds::unread : static_cast<std::size_t>(end - begin);
        };
        error_.ends.note = offset(line.name_end);
        error_.ends.height = offset(line.height_end);
        error_.ends.duration = offset(line.duration_end);
        if (line.duration_end != nullptr) {
            error_.ends.rest = offset(skip_blanks(line.duration_end, bounds));
        }
        const std::string number = std::to_string(line_number_);
        if (line.kind == LineKind::malformed) {
            error_.failure = Failure::format;
            if (bounds.at(line.end) == '#') {
                error_.ends.comment = offset(line.end);
            }
            constexpr std::string_view opening = ": expected \"<note> <height> <duration>\", got: \"";
            const std::string_view text(begin, static_cast<std::size_t>(line.end - begin));
            error_.message = joined({line_word, number, opening, text, "\""});
            quote(line_word.size() + number.size() + opening.size(), text.size());
        } else if (line.height < 0 || line.height > 8) {
            error_.failure = Failure::height;
            error_.message = joined({line_word, number, ": height ", std::to_string(line.height),
                                     " out of range [0, 8]"});
        } else if (line.duration <= 0) {
            error_.failure = Failure::duration;
            error_.message = joined(
                {line_word, number, ": duration must be positive, got ", std::to_string(line.duration)});
        } else {
            error_.failure = Failure::unknown_note;
            const std::size_t size = note_field_size(begin, line);
            const std::string_view name(line.name_end - size, size);
            error_.message = unknown_note_message(line_number_, name);
            quote(error_.message.size() - 1 - name.size(), name.size());
        }
    }

    [[gnu::cold, gnu::noinline]] void too_many_lines() {
        error_ = file_error(Failure::too_many_lines,
                            joined({"parse_music_file: too many lines in \"", path_, "\""}));
    }

    // The note field's size: it runs back from its end to the first blank.
    static std::size_t note_field_size(const char* const begin, const ScannedLine& line) {
        const char* start = line.name_end;
        while (start != begin && !is_field_blank(start[-1])) {
            --start;
        }
        return static_cast<std::size_t>(line.name_end - start);
    }

    void quote(std::size_t begin, std::size_t size) {
        error_.quote_begin = begin;
        error_.quote_size = size;
    }

    std::string_view path_;
    const ScoreLists& lists_;
    int line_number_ = 0;
    std::string name_;
    ReadError error_;
};

// Cuts a stream of chunks into lines at each LF. A line that spans chunks is gathered with
// its LF in one reused buffer; every other line is read where it stands in its chunk. Told
// how many bytes the stream holds, the buffer grows at once to what the rest of them needs,
// never by doubling, which would hold a long line three times over while it moves.
class LineSplitter {
public:
    LineSplitter(ScoreLines& lines, std::size_t stream_size) : lines_(lines), left_(stream_size) {}

    // Hands on every line that ends in [begin, end); the bytes after the last LF wait.
    // False at a line error.
    bool feed(const char* begin, const char* end) {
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
            if (!lines_.read(partial_.data(), partial_.data() + partial_.size())) {
                return false;
            }
            partial_.clear();
        }
        if (!lines_.read(p, limit)) {
            return false;
        }
        const auto spilled = static_cast<std::size_t>(end - limit);
        if (partial_.size() + spilled > partial_.capacity() && left_ > 0) {
            partial_.reserve(partial_.size() + left_);
        }
        partial_.append(limit, end);
        left_ -= std::min(left_, static_cast<std::size_t>(end - begin));
        return true;
    }

    // Hands on the bytes after the last LF, if there are any, as the last line.
    bool finish() {
        return partial_.empty() || lines_.read_last(partial_.data(), partial_.data() + partial_.size());
    }

private:
    ScoreLines& lines_;
    std::size_t left_;  // the bytes the stream still holds as far as known, counting this chunk's
    std::string partial_;
};

}  // namespace

bool is_note_name(const std::string& name) {
    return find_note(name) != nullptr;
}

bool is_field_separator(char c) {
    return is_field_blank(c);
}

ReadError read_file(const std::string& path, const ScoreLists& into) {
    std::ifstream file(path, std::ios::in | std::ios::binary);
    if (!file.is_open()) {
        return file_error(Failure::cannot_open,
                          joined({"parse_music_file: cannot open \"", path, "\""}));
    }
    clear(into);
    ScoreLines lines(path, into);
    // The file's size, where it has one; 0 for a FIFO or a device.
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    file.seekg(0, std::ios::beg);
    file.clear();
    LineSplitter splitter(lines, size > 0 ? static_cast<std::size_t>(size) : 0);
    std::vector<char> chunk(chunk_size);
    for (;;) {
        file.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        // The lines a failed read completed still count: they come before the failure.
        const char* const begin = chunk.data();
        if (!splitter.feed(begin, begin + file.gcount())) {
            return lines.take_error();
        }
        if (file.bad()) {
            return file_error(Failure::io_error,
                              joined({"parse_music_file: I/O error reading \"", path, "\""}));
        }
        if (file.eof()) {
            break;
        }
    }
    if (!splitter.finish()) {
        return lines.take_error();
    }
    return {};
}

ReadError read_text(std::string_view text, const ScoreLists& into) {
    clear(into);
    ScoreLines lines("", into);
    const std::size_t last_feed = text.rfind('\n');
    const char* const begin = text.data();
    const char* const limit = last_feed == std::string_view::npos ? begin : begin + last_feed + 1;
    const char* const end = begin + text.size();
    if (!lines.read(begin, limit) || (limit != end && !lines.read_last(limit, end))) {
        return lines.take_error();
    }
    return {};
}

}  // namespace score_reading
