#pragma once

#include <cstddef>
#include <vector>

#include <scoretone/note.h>

#include "score.h"

namespace score2wav {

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

// Renders every note of `score`, in file order, into one sound that starts empty.
// The synthesis library's exceptions pass through.
std::vector<float> render_score(const Score& score, const RenderSettings& settings);

}  // namespace score2wav
