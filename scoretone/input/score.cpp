#include "input/score.h"

#include <scoretone/staffreader.h>

namespace scoretone {

Score read_score(const std::string& path) {
    Score score;
    parse_music_file(path, score.notes, score.heights, score.durations);
    return score;
}

}  // namespace scoretone
