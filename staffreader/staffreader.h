#pragma once

// staffreader: reads score files, one note per line: name, height 0 to 8, duration >= 1.

#include <string>
#include <vector>

#include <scoretone/note.h>

#define STAFFREADER_API __attribute__((visibility("default")))

// Reads the score at `path` into three parallel lists, which are emptied first.
// Throws std::runtime_error naming the file ("parse_music_file: ...") or the line
// ("Line N: ..."); after a line error the lists hold every note line before it.
STAFFREADER_API void parse_music_file(std::string path, std::vector<Note>& notes,
                                      std::vector<int>& heights, std::vector<int>& durations);
