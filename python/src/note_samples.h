#pragma once

#include <functional>
#include <vector>

#include <scoretone/note.h>

namespace scoretone_python {

// The samples of create_note, with `interruption_point` called every few hundred
// microseconds of the work (what it throws ends the note and passes through) and the
// refusal of a note outside the twelve pitch classes raised as ValueError (the other
// refusals are translated by their types). Needs no GIL.
std::vector<float> note_samples(Note note, unsigned char height, float duration, int harmonics,
                                const std::function<void()>& interruption_point);

}  // namespace scoretone_python
