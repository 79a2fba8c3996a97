/*
 * Renders notes one after another on the calling thread: render_score builds each note's request,
 * appends its samples to one growing vector and reports it, while synthesize makes a single note
 * as a vector of its own.
 */
#include "rendering/render.h"

#include <scoretone/tonewright.h>

#include <note_synthesis.h>

namespace scoretone {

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
        // Asked only between notes, as append_note is given no callback; a throw here drops the
        // sound so far.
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
