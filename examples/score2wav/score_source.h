#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "memory_file.h"
#include <road/score.h>

namespace score2wav {

// The score file that the command line names, or for "-" a copy of standard input, which
// is taken whole at construction so that it can be read more than once.
class ScoreSource {
public:
    explicit ScoreSource(const std::string& path);

    // The score; the reader's exceptions pass through.
    road::Score read() const;

    // The line of the score that holds note `index` of what read() returned; none if the
    // file no longer has that many notes.
    std::optional<std::size_t> line_of_note(std::size_t index) const;

private:
    std::unique_ptr<MemoryFile> copy_;  // of standard input
    std::string path_;                  // what the reader opens
};

}  // namespace score2wav
