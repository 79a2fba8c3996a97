#pragma once

#include <string>

namespace scoretone {

// Throws OwnScoreAsOutput when the WAV file for `wav_path` would replace the score file at
// `score_path`: the output's target, every symbolic link followed, is the score's file
// (same device and inode). Standard input ("-") and scores that are no regular file are
// never refused, and neither is a path that names no file yet.
void refuse_own_score_as_output(const std::string& score_path, const std::string& wav_path);

}  // namespace scoretone
