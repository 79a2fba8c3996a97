#pragma once

#include <string>
#include <vector>

#include <scoretone/note.h>

namespace scoretone {

// A score as the reader returns it: three parallel lists, one entry per note line.
struct Score {
    std::vector<Note> notes;
    std::vector<int> heights;    // 0 to 8
    std::vector<int> durations;  // 1 or more, in the score's own unit
};

// Reads the whole score file; the reader's exceptions pass through.
Score read_score(const std::string& path);

}  // namespace scoretone
