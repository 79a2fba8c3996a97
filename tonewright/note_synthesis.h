#pragma once

// The note rendering of create_note, in one place for tonewright and for the libraries
// above it, which call it with a function to hear between pieces of the work so that a
// long note can be stopped. Its header is installed with neither.

#include <functional>
#include <vector>

#include <scoretone/note.h>

namespace note_synthesis {

// Called between pieces of the work, once every piece_samples samples summed, at most a few
// hundred microseconds apart; what it throws ends the rendering and passes through.
using BetweenPieces = std::function<void()>;
constexpr int piece_samples = 1 << 16;

// create_note's samples, the very same whether or not `between_pieces` is given.
std::vector<float> render_note(Note note, unsigned char height, float duration, int harmonics,
                               const BetweenPieces& between_pieces = {});

}  // namespace note_synthesis
