#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <scoretone/score.h>

#include "input/score_reader.h"

namespace scoretone {

// Where a score comes from: a score file read by the reader itself, or bytes held in
// memory (standard input, a pipe, a process substitution, a text given by a program),
// read once and then read by the reader where it stands.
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

    // The score as the reader reads it, with the line of every note, named as the source
    // is. A line error is a ScoreError with its line and the score's name; the reader's
    // other errors pass through, but for bytes in memory, which have no path of their own
    // to quote.
    Score read() const;

    // The source's bytes as they are, for a score that is no score text. A file that
    // cannot be opened or read is a FileError.
    std::string bytes() const;

private:
    ScoreSource(std::string name, std::optional<std::string> path, std::string bytes);

    std::string name_;
    std::optional<std::string> path_;  // a file the reader opens itself
    std::string bytes_;                // else the score's bytes
};

}  // namespace scoretone
