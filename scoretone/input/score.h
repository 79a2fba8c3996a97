#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <scoretone/note.h>

namespace scoretone {

// A score as the reader returns it: three parallel lists, one entry per note line, and the
// line that holds each note. A score built by a program has no lines.
struct Score {
    std::vector<Note> notes;
    std::vector<int> heights;          // 0 to 8
    std::vector<int> durations;        // 1 or more, in the score's own unit
    std::vector<std::int32_t> lines{};  // from 1, every line of the score counted
};

// Reads the whole score file. A line error is a ScoreError of the score `path`; the
// reader's other errors are std::runtime_errors in its own words.
Score read_score(const std::string& path);

}  // namespace scoretone
