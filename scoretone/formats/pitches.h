#pragma once

#include <string>

#include <scoretone/note.h>

namespace scoretone {

// The name of a pitch class as the library writes it, with sharps: "C", "C#", ... "B".
const char* sharp_name(Note note);

// The MIDI key of a note: 12 for C 0, 60 for C 4, 69 for A 4, 119 for B 8.
int midi_key(Note note, int height);
constexpr int lowest_midi_key = 12;    // C of the lowest height
constexpr int highest_midi_key = 119;  // B of the highest height

// The pitch class and height of a MIDI key, "G 9" of 127, "C -1" of 0.
std::string key_name(int key);

// The frequency in hertz that a render gives the note, A 4 at 440.
float frequency_of(Note note, int height);

}  // namespace scoretone
