#pragma once

#include <string>

#include <scoretone/formats.h>

#include "formats/midi_events.h"

namespace scoretone {

// The score of one track of `file`, its notes one after another on the grid of their
// starts and lengths. A file whose notes make no score is a ScoreError of `name`, without
// a line. The file is taken over.
MidiScore melody_of(MidiFile file, const MidiReading& reading, const std::string& name);

}  // namespace scoretone
