#pragma once

#include <vector>

#include <scoretone/note.h>

namespace scoretone_python {

// The samples of create_note, with its refusal of a note outside the twelve pitch classes
// raised as ValueError (its other refusals are translated by their types). Needs no GIL.
std::vector<float> note_samples(Note note, unsigned char height, float duration, int harmonics);

}  // namespace scoretone_python
