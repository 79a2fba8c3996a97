#pragma once

#include <string>
#include <string_view>

#include <scoretone/formats.h>

namespace scoretone {

// The score of the MIDI file in `bytes`, named `name` in its errors: a file that is no MIDI
// file, or whose notes make no score, is a ScoreError without a line.
MidiScore read_midi_bytes(std::string_view bytes, const MidiReading& reading,
                          const std::string& name);

}  // namespace scoretone
