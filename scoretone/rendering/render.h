#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include <scoretone/note.h>

#include "input/score.h"

namespace scoretone {

// How the notes of a score become sound.
struct RenderSettings {
    float unit = 0.25f;  // seconds per duration unit of the score
    int harmonics = 8;   // partials summed for every note
};

// One note as the synthesis library takes it.
struct NoteRequest {
    Note note;
    unsigned char height;
    float seconds;
    int harmonics;
};

// Note `index` of `score` under `settings`.
NoteRequest note_request(const Score& score, std::size_t index, const RenderSettings& settings);

// create_note's samples of `note`, the very same, with `between_pieces`, when given, called
// every few hundred microseconds of the work: what it throws ends the note and passes
// through. So a long note can be stopped.
std::vector<float> synthesize(const NoteRequest& note,
                              const std::function<void()>& between_pieces = {});

// Told how many more notes of the score have their samples ready, each time some have. In
// the parallel render the rendering threads call it, possibly at the same time.
using NotesRendered = std::function<void(std::size_t notes)>;

// Called by a render on the thread that called it, between notes (before each note that
// thread renders or joins) and at least every 50 ms while it waits for other threads. What
// it throws stops the render: other threads stop after the note at hand and are joined, and
// the exception passes through unchanged. So a caller can act on a request to stop.
using InterruptionPoint = std::function<void()>;

// Renders every note of `score`, in file order, into one sound that starts empty, with
// append_note note by note. The synthesis library's exceptions pass through.
std::vector<float> render_score(const Score& score, const RenderSettings& settings,
                                const NotesRendered& notes_rendered = {},
                                const InterruptionPoint& interruption_point = {});

}  // namespace scoretone
