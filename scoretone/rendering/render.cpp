#include "rendering/render.h"

#include <scoretone/tonewright.h>

#include <note_synthesis.h>

namespace scoretone {

NoteRequest note_request(const Score& score, std::size_t index, const RenderSettings& settings) {
    // The reader yields heights 0 to 8, so narrowing keeps the value.
    return {score.notes[index], static_cast<unsigned char>(score.heights[index]),
            static_cast<float>(score.durations[index]) * settings.unit, settings.harmonics};
}

std::vector<float> synthesize(const NoteRequest& note,
                              const std::function<void()>& between_pieces) {
    return note_synthesis::render_note(note.note, note.height, note.seconds, note.harmonics,
                                       between_pieces);
}

std::vector<float> render_score(const Score& score, const RenderSettings& settings,
                                const NotesRendered& notes_rendered,
                                const InterruptionPoint& interruption_point) {
    std::vector<float> sound;
    for (std::size_t i = 0; i < score.notes.size(); ++i) {
        if (interruption_point) {
            interruption_point();
        }
        const NoteRequest note = note_request(score, i, settings);
        append_note(sound, note.note, note.height, note.seconds, note.harmonics);
        if (notes_rendered) {
            notes_rendered(1);
        }
    }
    return sound;
}

}  // namespace scoretone
