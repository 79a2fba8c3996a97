#pragma once

#include <vector>

#include "rendering/note_lengths.h"
#include "rendering/render.h"

namespace scoretone {

// Renders `score` to the very samples that render_score gives, with create_note on up to
// `jobs` threads (at least 1; the calling thread counts), started once for the render. Each
// distinct (note, height, duration) is rendered once and reused wherever it recurs; a
// rendering is kept only until its last use. Distinct notes are rendered in order of first
// appearance, a window of them ahead of the notes that the calling thread joins in file
// order (RenderPlan); so every rendering held is still to be joined, and the renderings held
// never add up to more than the rest of the output. An error is the one of the first
// failing note in file order, as in the plain render. `notes_rendered` hears of each distinct
// note, as every note of the score that it stands for, from the thread that rendered it.
std::vector<float> render_score_in_parallel(const Score& score, const RenderSettings& settings,
                                            unsigned jobs, const NotesRendered& notes_rendered = {},
                                            const InterruptionPoint& interruption_point = {});
// The same with the score's note lengths worked out already.
std::vector<float> render_score_in_parallel(const Score& score, const RenderSettings& settings,
                                            const NoteLengths& lengths, unsigned jobs,
                                            const NotesRendered& notes_rendered,
                                            const InterruptionPoint& interruption_point);

}  // namespace scoretone
