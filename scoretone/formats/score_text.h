#pragma once

#include <string>

#include <scoretone/score.h>

namespace scoretone {

// The score text of `score`, which is taken as checked (check_score): "NAME HEIGHT
// DURATION" a line, names with sharps.
std::string text_of(const Score& score);

}  // namespace scoretone
