#include "render.h"

#include <cstddef>

#include <scoretone/tonewright.h>

namespace score2wav {

std::vector<float> render_score(const Score& score, const RenderSettings& settings) {
    std::vector<float> sound;
    for (std::size_t i = 0; i < score.notes.size(); ++i) {
        // The reader yields heights 0 to 8, so narrowing keeps the value.
        const auto height = static_cast<unsigned char>(score.heights[i]);
        const float seconds = static_cast<float>(score.durations[i]) * settings.unit;
        append_note(sound, score.notes[i], height, seconds, settings.harmonics);
    }
    return sound;
}

}  // namespace score2wav
