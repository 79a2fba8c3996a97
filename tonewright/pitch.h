#pragma once

#include <cmath>

#include <scoretone/note.h>

namespace {

// Equal-tempered frequency in hertz, A of height 4 at 440 Hz, in single precision.
// `note` must be one of the twelve pitch classes; create_note checks that first.
float note_to_freq(Note note, unsigned char height) {
    static constexpr int semitone_offset[12] = {-9, -8, -7, -6, -5, -4, -3, -2, -1, 0, 1, 2};
    const int semitones = (static_cast<int>(height) - 4) * 12 + semitone_offset[static_cast<int>(note)];
    return 440.0f * std::pow(2.0f, static_cast<float>(semitones) / 12.0f);
}

}  // namespace
