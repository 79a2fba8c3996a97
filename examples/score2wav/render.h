#pragma once

#include <vector>

#include "score.h"

namespace score2wav {

// How the notes of a score become sound.
struct RenderSettings {
    float unit = 0.25f;  // seconds per duration unit of the score
    int harmonics = 8;   // partials summed for every note
};

// Renders every note of `score`, in file order, into one sound that starts empty.
// The synthesis library's exceptions pass through.
std::vector<float> render_score(const Score& score, const RenderSettings& settings);

}  // namespace score2wav
