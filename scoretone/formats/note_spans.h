#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include <scoretone/formats.h>

namespace scoretone {

// The span of every note of `score`, which is taken as checked, in its sound, note i
// `samples_of(i)` samples long.
std::vector<NoteSpan> spans_of(const Score& score,
                               const std::function<std::int32_t(std::size_t)>& samples_of);

}  // namespace scoretone
