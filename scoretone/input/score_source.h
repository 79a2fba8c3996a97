#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "input/score.h"

namespace scoretone {

// Where a score comes from: a score file read by the reader itself, or bytes held in
// memory (standard input, a pipe, a process substitution, a text given by a program),
// read once and then handed to the reader as a file.
class ScoreSource {
public:
    // The file at `path`, opened once to learn what it is: a regular file is read by the
    // reader from its path, anything else (a FIFO, /dev/stdin, a terminal) is read whole
    // first, since it cannot be read twice. Throws FileError when it cannot be opened.
    static ScoreSource open(const std::string& path);
    // The file at `path`, left to the reader: its own messages when it cannot be opened.
    static ScoreSource file(const std::string& path);
    // Everything that standard input still holds, named "standard input".
    static ScoreSource standard_input();
    // `text` as the content of a score file; `name` names it in errors (may be empty).
    static ScoreSource text(std::string text, std::string name = "");

    // The score's name: the path as given, "standard input", or the text's name.
    const std::string& name() const { return name_; }

    // The score as the reader reads it. A line error is a ScoreError with its line and the
    // score's name; the reader's other errors pass through, but for bytes in memory, which
    // have no path of their own to quote.
    Score read() const;

    // The line that holds note `index` of what read() gives, found by the reader itself on
    // ever shorter starts of the score; none when the score has no such note.
    std::optional<std::size_t> line_of_note(std::size_t index) const;

    // The line of every note of what read() gives, in order, found by the reader itself on
    // slices of the score: a slice whose lines are all notes, or none, needs no further look.
    std::vector<std::size_t> note_lines() const;

private:
    ScoreSource(std::string name, std::optional<std::string> path, std::string bytes);
    std::string contents() const;

    std::string name_;
    std::optional<std::string> path_;  // a file the reader opens itself
    std::string bytes_;                // else the score's bytes
};

// The score that `text` holds, read by the reader as the content of a file.
Score read_score_text(const std::string& text);

}  // namespace scoretone
