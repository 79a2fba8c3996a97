#pragma once

#include <string>

namespace scoretone {

// Throws OwnScoreAsOutput when the WAV file for `wav_path` would be written over the score
// file at `score_path`: the score's file ("-": the one standard input is open on) is the
// output's target, every symbolic link followed, or the file standard output is open on when
// the output is standard output (same device and inode). Scores that are no regular file
// are never refused, and neither is a path that names no file yet.
void refuse_own_score_as_output(const std::string& score_path, const std::string& wav_path);

}  // namespace scoretone
