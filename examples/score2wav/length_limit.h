#pragma once

#include <cstddef>
#include <string>

#include <road/render.h>
#include <road/score.h>
#include "score_source.h"

namespace score2wav {

// The most samples a WAV file holds: its RIFF size, 36 + 2 per sample, is a 32-bit field.
constexpr std::size_t max_wav_samples = 2147483629;

// The samples of the sound of `score`, read from `source`. Throws, before anything is
// rendered, when a note has no valid sample count (naming its line) or when the whole is
// longer than a WAV file holds.
std::size_t checked_length(const road::Score& score, const road::RenderSettings& settings,
                           const ScoreSource& source);

// What to say when memory runs out for a sound of `samples`: what it needs to be rendered
// and saved.
std::string out_of_memory(std::size_t samples);

}  // namespace score2wav
