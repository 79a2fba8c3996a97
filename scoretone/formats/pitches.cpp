/*
 * Converts between pitch class and height, MIDI keys, names and frequencies; names and keys both
 * rest on the numbering of Note from C = 0.
 */
#include "formats/pitches.h"

#include <scoretone/score.h>

#include "pitch.h"

namespace scoretone {

namespace {

constexpr const char* sharp_names[pitch_classes] = {"C",  "C#", "D",  "D#", "E",  "F",
                                                    "F#", "G",  "G#", "A",  "A#", "B"};

}  // namespace

const char* sharp_name(Note note) {
    return sharp_names[static_cast<int>(note)];
}

int midi_key(Note note, int height) {
    return pitch_classes * (height + 1) + static_cast<int>(note);
}

// Changing the height limits without the key limits stops the build here.
static_assert(pitch_classes * (min_height + 1) == lowest_midi_key);
static_assert(pitch_classes * (max_height + 1) + pitch_classes - 1 == highest_midi_key);

std::string key_name(int key) {
    // Key 127 is 10 * 12 + 7, so "G 9". `key` must not be negative, or the remainder would index
    // before the table.
    return std::string(sharp_names[key % pitch_classes]) + " " +
           std::to_string(key / pitch_classes - 1);
}

float frequency_of(Note note, int height) {
    // The synthesis library's own rule, compiled in: the frequency a render uses.
    return note_to_freq(note, static_cast<unsigned char>(height));
}

}  // namespace scoretone
