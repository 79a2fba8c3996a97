#pragma once

// tonewright: renders notes as harmonic tones and writes them as WAV files.
// A sound is mono, 44100 samples per second, with samples nominally in [-1, 1].

#include <string>
#include <vector>

#include <scoretone/note.h>

#define TONEWRIGHT_API __attribute__((visibility("default")))

// Renders `duration` seconds of `note` at octave `height` (A of height 4 is 440 Hz)
// as the sum of `harmonics` partials, partial h at h times the frequency with
// amplitude 1/h, normalised to a peak of 1 and faded out over its last 220 samples.
// Throws std::length_error when the duration gives a negative or unrepresentable
// sample count, std::runtime_error for a note outside the twelve pitch classes.
TONEWRIGHT_API std::vector<float> create_note(Note note, unsigned char height, float duration,
                                              int harmonics);

// Renders a note as create_note does and appends it to `sound`.
// On failure `sound` is left as it was.
TONEWRIGHT_API void append_note(std::vector<float>& sound, Note note, unsigned char height,
                                float duration, int harmonics);

// Appends a copy of `other` to `sound`; `other` may be `sound` itself.
TONEWRIGHT_API void concatenate_sounds(std::vector<float>& sound, const std::vector<float>& other);

// Writes `sound` to `path` as a 16-bit mono PCM WAV file at 44100 Hz, replacing any
// existing file. Throws std::runtime_error "save_audio: failed to write \"PATH\"".
TONEWRIGHT_API void save_audio(std::string path, const std::vector<float>& sound);
