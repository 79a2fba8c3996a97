#pragma once

#include <cstdint>

#include <string>

#include <scoretone/errors.h>
#include <scoretone/score.h>

#include "vocabulary/note_request.h"

namespace scoretone {

// The samples of the sound of `score`, checked before anything is rendered: a note without
// a valid sample count is a ScoreError naming its line and the score's source (for a score
// without lines, its index: "durations[3]: ..."), and a score longer than a WAV file holds
// (max_wav_samples) is a TooLong error with its length and the limit.
std::uint64_t checked_length(const Score& score, const RenderSettings& settings);

}  // namespace scoretone
