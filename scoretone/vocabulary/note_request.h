#pragma once

#include <cstddef>

#include <scoretone/note.h>
#include <scoretone/score.h>
#include <scoretone/settings.h>

namespace scoretone {

// How the notes of a score become sound.
struct RenderSettings {
    float unit = default_unit;          // seconds per duration unit of the score
    int harmonics = default_harmonics;  // partials summed for every note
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

}  // namespace scoretone
