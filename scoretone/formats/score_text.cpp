/*
 * Writes one line per note, reading the three parallel lists at the same index.
 */
#include "formats/score_text.h"

#include "formats/pitches.h"

namespace scoretone {

std::string text_of(const Score& score) {
    std::string text;
    // Room for durations of six digits; longer ones may make the string grow.
    text.reserve(12 * score.notes.size());
    for (std::size_t i = 0; i < score.notes.size(); ++i) {
        text += sharp_name(score.notes[i]);
        text += ' ';
        text += std::to_string(score.heights[i]);
        text += ' ';
        text += std::to_string(score.durations[i]);
        text += '\n';
    }
    return text;
}

}  // namespace scoretone
