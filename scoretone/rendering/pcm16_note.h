#pragma once

#include <vector>

#include "rendering/render.h"

namespace scoretone {

// The samples of one note as a WAV file holds them: create_note's, as 16-bit little-endian
// bytes, two a sample. `between_pieces`, when given, is called every few hundred
// microseconds of its work; what it throws ends the note.
std::vector<unsigned char> render_pcm16(const NoteRequest& note,
                                        const std::function<void()>& between_pieces = {});

}  // namespace scoretone
