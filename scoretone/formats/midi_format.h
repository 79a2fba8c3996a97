#pragma once

// The Standard MIDI File rules that the reader and the writer share: chunk tags, event
// kinds, and the tempo and time ranges.

#include <cstdint>

namespace scoretone::midi_format {

constexpr char header_tag[] = "MThd";
constexpr char track_tag[] = "MTrk";
constexpr std::uint32_t header_length = 6;  // format, tracks, division

// The status bytes of the events.
constexpr unsigned note_off = 0x80;
constexpr unsigned note_on = 0x90;
constexpr unsigned sysex = 0xF0;
constexpr unsigned sysex_continued = 0xF7;
constexpr unsigned meta = 0xFF;

// The meta events read or written.
constexpr unsigned track_name = 0x03;
constexpr unsigned end_of_track = 0x2F;
constexpr unsigned set_tempo = 0x51;
constexpr std::uint32_t tempo_length = 3;

// A quarter note's microseconds in a tempo event, and the tempo of a file without one
// (120 quarter notes a minute).
constexpr std::uint32_t lowest_tempo = 1;
constexpr std::uint32_t highest_tempo = 0xFFFFFF;
constexpr std::uint32_t default_tempo = 500000;

// The largest delta time, in ticks, that a variable-length quantity of four bytes holds.
constexpr std::uint32_t largest_delta = 0x0FFFFFFF;

// The bytes of a big-endian number of `size` bytes at `at`.
inline std::uint32_t big_endian(const unsigned char* at, int size) {
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i) {
        value = (value << 8) | at[i];
    }
    return value;
}

}  // namespace scoretone::midi_format
