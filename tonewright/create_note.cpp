/*
 * Hands note rendering on to note_synthesis.
 */
#include <vector>

#include "note_synthesis.h"
#include "tonewright.h"

// Passing no between_pieces leaves each partial's pass uncut.
std::vector<float> create_note(Note note, unsigned char height, float duration, int harmonics) {
    return note_synthesis::render_note(note, height, duration, harmonics);
}
