#pragma once

#include <string>

#include <scoretone/scoretone.h>

namespace scoretone {

// The name of the file `path` names without its folder and extension: "song" of
// "scores/song.txt", ".hidden" of ".hidden".
std::string stem_of(const std::string& path);

}  // namespace scoretone
