#pragma once

// What scores become in other formats, and how a MIDI file becomes a score.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <scoretone/note.h>
#include <scoretone/score.h>

namespace scoretone {

// How a MIDI file becomes a score.
struct MidiReading {
    // The track whose notes are read, counted from 1 in file order; none: the one track
    // that has notes, and a refusal that lists them when several have.
    std::optional<int> track{};
    // Of notes that sound at once, the highest is kept (the others are heard only where it
    // is silent); without it, notes that sound at once are refused.
    bool top = false;
};

// A score read from a MIDI file. Its notes follow one another: a rest is joined to the
// note before it, which grows by the rest.
struct MidiScore {
    Score score;   // without lines
    float unit;    // seconds per duration unit: the notes' grid at the file's tempo
    std::vector<std::string> warnings;  // "3 rests joined to the notes before them (...)"
};

// Where a note of a score's sound lies, exact to the sample.
struct NoteSpan {
    std::size_t index;     // from 0, in score order
    std::int32_t line;     // the note's line in its score file; 0 for a score without lines
    Note note;
    const char* name;      // with sharps: "C", "C#", ... "B"
    std::int32_t height;   // min_height to max_height
    std::int32_t midi;     // the MIDI key: 12 * (height + 1) + the pitch class; A 4 is 69
    float frequency_hz;    // as the render sounds it: A 4 at 440
    std::uint64_t start_sample;  // the first of its samples
    std::uint64_t end_sample;    // after its last: the next note's start
    double start_seconds;        // start_sample / samples_per_second()
    double end_seconds;
};

}  // namespace scoretone
