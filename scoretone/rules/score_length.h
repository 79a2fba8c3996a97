#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include <scoretone/score.h>
#include <wav_format.h>

#include "vocabulary/note_request.h"

namespace scoretone {

using wav_format::sample_rate;  // samples per second of every sound

// The samples of note `index` of `score` under `settings`; none when its duration gives no
// valid sample count.
std::optional<std::int32_t> note_length(const Score& score, std::size_t index,
                                        const RenderSettings& settings);

// The samples of the whole sound of `score`; a note without a length adds nothing. Counted
// in 64 bits, so that no score's total wraps where a size is 32 bits (WebAssembly).
std::uint64_t score_length(const Score& score, const RenderSettings& settings);

}  // namespace scoretone
