#pragma once

#include <cstdint>

#include <string>
#include <vector>

#include <scoretone/errors.h>
#include <scoretone/score.h>


namespace scoretone {

// Throws the ScoreError of note `index` of `score`, whose duration gives no valid sample
// count: named by its line and the score's source (for a score without lines, by its
// index: "durations[3]: ...").
[[noreturn]] void refuse_note_without_length(const Score& score, std::size_t index);

// Throws the ScoreError of note `index` of `score` whose duration `reason` refuses, named
// so: "Line 3: REASON", or "durations[3]: REASON" for a score without lines.
[[noreturn]] void refuse_duration(const Score& score, std::size_t index,
                                  const std::string& reason);

// The warnings of a sound that a user should hear of: `silent` notes too short for one
// sample, which add nothing, the first of them note `first_silent` (named as
// refuse_note_without_length names a note); and a score without notes.
std::vector<Warning> sound_warnings(const Score& score, std::size_t silent,
                                    std::size_t first_silent);

// Throws TooLong, with the length and the limit, for a sound longer than a WAV file holds
// (max_wav_samples).
void check_wav_length(std::uint64_t samples);

}  // namespace scoretone
