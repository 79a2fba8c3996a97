#include "vocabulary/note_request.h"

namespace scoretone {

NoteRequest note_request(const Score& score, std::size_t index, const RenderSettings& settings) {
    // A checked score holds heights min_height to max_height, so narrowing keeps the value.
    return {score.notes[index], static_cast<unsigned char>(score.heights[index]),
            static_cast<float>(score.durations[index]) * settings.unit, settings.harmonics};
}

}  // namespace scoretone
