#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include <scoretone/scoretone.h>

#include "rendering/render.h"
#include "input/score.h"

namespace scoretone {

constexpr float sample_rate = 44100.0f;  // samples per second of every sound

// note_length(seconds), in the public header: seconds times sample_rate in single
// precision, truncated toward zero; none when that product is NaN, -1 or less, or 2^31 or
// more, which create_note refuses.

// The samples of the whole sound of `score`; a note without a length adds nothing. Counted
// in 64 bits, so that no score's total wraps where a size is 32 bits (WebAssembly).
std::uint64_t score_length(const Score& score, const RenderSettings& settings);

}  // namespace scoretone
