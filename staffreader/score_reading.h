#pragma once

// The reading core of staffreader, shared with scoretone and installed with neither: reads a
// score from a file or from text in memory into its lists and the line of every note, and
// gives what stopped it as data rather than as an exception. parse_music_file is this core
// with the error thrown.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <scoretone/note.h>

namespace score_reading {

// Text that follows a note line's duration, up to its comment or its end, blanks around it
// left out: the reading ignores it.
struct IgnoredText {
    std::int32_t line;
    std::string text;
};

// Where the reading goes: three parallel lists and, when `lines` is set, the line of every
// note, when `ignored` is set, the text every note line holds after its duration, all
// emptied first.
struct ScoreLists {
    std::vector<Note>& notes;
    std::vector<int>& heights;
    std::vector<int>& durations;
    std::vector<std::int32_t>* lines;
    std::vector<IgnoredText>* ignored = nullptr;
};

enum class Failure {
    none,
    cannot_open,     // the file cannot be opened: the lists are left as they were
    io_error,        // a read failed short of the end of the file
    too_many_lines,  // more lines than a 32-bit line number counts
    format,          // a field of a note line cannot be read
    height,          // a height outside 0 to 8
    duration,        // a duration of 0 or less
    unknown_note,    // a note field that names no note
};

// Where on the failing line each field that was read ends, in bytes from the line's start;
// `unread` for a field that the reading did not reach.
struct FieldEnds {
    static constexpr std::size_t unread = static_cast<std::size_t>(-1);
    std::size_t note = unread;
    std::size_t height = unread;
    std::size_t duration = unread;
    // The first byte after the duration that is no blank: the "#" of a comment, text that is
    // ignored, or the line's end.
    std::size_t rest = unread;
    // The "#" that begins the line's comment, for the format error.
    std::size_t comment = unread;
};

// What stopped a reading; `failure` is none when the whole score was read.
struct ReadError {
    Failure failure = Failure::none;
    std::int32_t line = 0;      // the line's number, for the line errors
    std::int32_t height = 0;    // as read: for the height, duration and unknown-note errors
    std::int32_t duration = 0;
    FieldEnds ends;             // for the line errors
    std::string message;        // as parse_music_file throws it
    std::size_t quote_begin = 0;  // where in `message` the quoted text stands
    std::size_t quote_size = 0;

    explicit operator bool() const { return failure != Failure::none; }
    bool is_line_error() const { return failure >= Failure::format; }
    // The text of the score that the message quotes: the line after comment removal for
    // the format error, the note field for the unknown note; empty for the others.
    std::string_view quoted() const {
        return std::string_view(message).substr(quote_begin, quote_size);
    }
};

// Whether `name` is one of the note names, byte for byte.
bool is_note_name(const std::string& name);

// Whether `c` is a blank that separates the fields of a line.
bool is_field_separator(char c);

// Reads the score file at `path`. The file-level messages quote the path.
ReadError read_file(const std::string& path, const ScoreLists& into);

// Reads `text` as the content of a score file, where it stands: it is not copied. With no
// path to quote, a file-level message quotes an empty one.
ReadError read_text(std::string_view text, const ScoreLists& into);

}  // namespace score_reading
