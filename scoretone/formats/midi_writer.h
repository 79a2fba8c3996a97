#pragma once

#include <string>
#include <vector>

#include <scoretone/score.h>

namespace scoretone {

// The bytes of the Standard MIDI File of `score`, which is taken as checked (check_score):
// format 0, one track named after the score's file (its name without folder and
// extension), 480 ticks a quarter note and a quarter note `unit`
// seconds long. A unit that no MIDI tempo gives is a SettingError; a duration longer than a
// MIDI delta time holds a ScoreError of the note.
std::vector<unsigned char> midi_bytes(const Score& score, float unit);

}  // namespace scoretone
