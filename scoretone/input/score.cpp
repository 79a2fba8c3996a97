/*
 * Reads a score file by letting parse_music_file fill the score's three parallel lists.
 */
#include "input/score.h"

#include <scoretone/staffreader.h>

namespace scoretone {

Score parse_score_file(const std::string& path) {
    Score score;
    parse_music_file(path, score.notes, score.heights, score.durations);
    return score;
}

}  // namespace scoretone
