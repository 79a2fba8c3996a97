#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include <scoretone/errors.h>
#include <scoretone/score.h>

namespace scoretone {

// The line N of a message "Line N: ...", as the reader begins its line errors.
std::optional<std::size_t> line_of_error(const std::string& message);

// The ScoreError of score `name` for its note `index`, whose duration `reason` refuses:
// "Line 3: REASON" on the note's line, or "durations[3]: REASON" for a score without lines.
ScoreError duration_error(const Score& score, std::size_t index, const std::string& reason,
                          const std::string& name);

}  // namespace scoretone
