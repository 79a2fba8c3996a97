#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace scoretone {

// What the reader takes from a Standard MIDI File: each track's name and notes, and the
// tempo events of every track. Times are in ticks from the file's start.
struct MidiNote {
    std::uint64_t start;
    std::uint64_t end;  // a note never turned off ends with its track
    int key;            // 0 to 127
};

struct MidiTrack {
    std::string name;  // its first track-name event; "" without one
    std::vector<MidiNote> notes;  // in the order they were turned off
};

struct MidiTempo {
    std::uint64_t tick;
    std::uint32_t microseconds;  // a quarter note's
};

struct MidiFile {
    std::vector<MidiTrack> tracks;
    std::vector<MidiTempo> tempos;  // in tick order, ties in file order
    std::uint16_t division = 0;     // the header's: ticks per quarter note, or SMPTE time
};

// The file in `bytes`. What is no MIDI file, is cut short or holds an event that no MIDI
// file holds is a std::runtime_error naming the byte where it was found. Format 2 (tracks
// of independent times) is refused.
MidiFile parse_midi_events(std::string_view bytes);

}  // namespace scoretone
