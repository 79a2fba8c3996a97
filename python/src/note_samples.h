#pragma once

#include <functional>
#include <vector>

#include <scoretone/note.h>

namespace scoretone_python {

// The samples of create_note, with its refusal of a note outside the twelve pitch classes
// raised as ValueError (its other refusals are translated by their types). Needs no GIL.
std::vector<float> note_samples(Note note, unsigned char height, float duration, int harmonics);

// The same, with `interruption_point` called at least every signal_check_interval while a
// long note renders: it renders on a thread of its own while the calling thread waits. What
// the interruption point throws is thrown at once; the thread then finishes the note on its
// own and its samples are dropped.
std::vector<float> interruptible_note_samples(Note note, unsigned char height, float duration,
                                              int harmonics,
                                              const std::function<void()>& interruption_point);

}  // namespace scoretone_python
