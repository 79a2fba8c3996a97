#pragma once

#include <vector>

#include <scoretone/formats.h>

#include "vocabulary/note_request.h"

namespace scoretone {

// The span of every note of `score`, which is taken as checked (check_score,
// checked_length), in the sound that `settings` render.
std::vector<NoteSpan> spans_of(const Score& score, const RenderSettings& settings);

}  // namespace scoretone
