#pragma once

#include <string>

namespace scoretone {

// The name of the file `path` names without its folder and extension: "song" of
// "scores/song.txt", ".hidden" of ".hidden".
std::string stem_of(const std::string& path);

// Its extension, lower case with its dot: ".mid" of "dir/Song.MID"; "" for none.
std::string lower_case_extension(const std::string& path);

// Whether an extension of lower_case_extension() names a MIDI file: ".mid", ".midi".
bool is_midi_extension(const std::string& extension);

}  // namespace scoretone
