#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "rendering/render.h"
#include "input/score.h"
#include "input/score_source.h"
#include "output/wav_header.h"

namespace scoretone {

// The samples of the sound of `score`, checked before anything is rendered: a note without
// a valid sample count is a ScoreError naming its line and `source` (for a score without
// lines, its index: "durations[3]: ..."), and a score longer than a WAV file holds
// (max_wav_samples) is a TooLong error with its length and the limit.
std::uint64_t checked_length(const Score& score, const RenderSettings& settings,
                             const ScoreSource* source);

class TooLong : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A score put together by a program, checked as the reader checks a file: notes 0 to 11,
// heights 0 to 8, durations of 1 or more, the three lists of one length. The first bad
// entry is a std::invalid_argument naming its list and index: "heights[2] is 9, must be 0
// to 8".
void check_score(const Score& score);

}  // namespace scoretone
