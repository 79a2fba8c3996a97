/*
 * Has parse_music_file fill a score's notes, heights and durations from a path.
 */
#include "score.h"

#include <scoretone/staffreader.h>

namespace score2wav {

Score read_score(const std::string& path) {
    Score score;
    parse_music_file(path, score.notes, score.heights, score.durations);
    return score;
}

}  // namespace score2wav
