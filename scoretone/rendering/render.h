#pragma once

#include <vector>

#include <scoretone/score.h>

#include "vocabulary/callbacks.h"
#include "vocabulary/note_request.h"

namespace scoretone {

// create_note's samples of `note`, the very same, with `between_pieces`, when given, called
// every few hundred microseconds of the work: what it throws ends the note and passes
// through. So a long note can be stopped.
std::vector<float> synthesize(const NoteRequest& note,
                              const std::function<void()>& between_pieces = {});

// Renders every note of `score`, in file order, into one sound that starts empty, with
// append_note note by note. The synthesis library's exceptions pass through.
std::vector<float> render_score(const Score& score, const RenderSettings& settings,
                                const NotesRendered& notes_rendered = {},
                                const InterruptionPoint& interruption_point = {});

}  // namespace scoretone
