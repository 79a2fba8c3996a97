#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include <wav_format.h>

#include "rendering/render.h"
#include "input/score.h"

namespace scoretone {

using wav_format::sample_rate;  // samples per second of every sound

// The samples that create_note makes of a note `seconds` long (wav_format::sample_count);
// none for a length that create_note refuses.
inline std::optional<std::int32_t> note_length(float seconds) {
    return wav_format::sample_count(seconds);
}

// The samples of the whole sound of `score`; a note without a length adds nothing. Counted
// in 64 bits, so that no score's total wraps where a size is 32 bits (WebAssembly).
std::uint64_t score_length(const Score& score, const RenderSettings& settings);

}  // namespace scoretone
