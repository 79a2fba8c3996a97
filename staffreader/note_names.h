#pragma once

#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include <scoretone/note.h>

#include "message_text.h"

namespace {

// Orders names byte by byte as unsigned values, exactly as std::string's operator< does,
// but inline, with no library call per node that a lookup passes. The first bytes settle
// nearly every comparison. An empty string reads as its terminating zero there, which
// puts it before any other first byte; against a zero the sizes decide, as below.
struct ByteOrder {
    bool operator()(const std::string& a, const std::string& b) const noexcept {
        const unsigned char first_a = static_cast<unsigned char>(a[0]);
        const unsigned char first_b = static_cast<unsigned char>(b[0]);
        if (first_a != first_b) {
            return first_a < first_b;
        }
        const std::size_t common = a.size() < b.size() ? a.size() : b.size();
        for (std::size_t i = 1; i < common; ++i) {
            if (a[i] != b[i]) {
                return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
            }
        }
        return a.size() < b.size();
    }
};

// The accepted note names: the naturals, five sharps and seven flats. Keys compare byte
// for byte, so case matters and nothing is trimmed.
const std::map<std::string, Note, ByteOrder> NOTE_MAP = {
    {"C", Note::C},   {"C#", Note::Cs}, {"Db", Note::Cs}, {"D", Note::D},   {"D#", Note::Ds},
    {"Eb", Note::Ds}, {"E", Note::E},   {"Fb", Note::E},  {"F", Note::F},   {"F#", Note::Fs},
    {"Gb", Note::Fs}, {"G", Note::G},   {"G#", Note::Gs}, {"Ab", Note::Gs}, {"A", Note::A},
    {"A#", Note::As}, {"Bb", Note::As}, {"B", Note::B},   {"Cb", Note::B},
};

// The entry of `name`, or null when it names no note.
const Note* find_note(const std::string& name) {
    const auto entry = NOTE_MAP.find(name);
    return entry == NOTE_MAP.end() ? nullptr : &entry->second;
}

// The message of the unknown-note error for `name` on line `line`.
std::string unknown_note_message(int line, std::string_view name) {
    const std::string number = std::to_string(line);
    return joined({line_word, number, ": unknown note \"", name, "\""});
}

// The pitch class of `name`; `line` is the score line it came from, for the message.
// Inline, as the reading core looks names up with find_note and leaves it unused.
inline Note parse_note(const std::string& name, int line) {
    const Note* const note = find_note(name);
    if (note == nullptr) {
        throw std::runtime_error(unknown_note_message(line, name));
    }
    return *note;
}

}  // namespace
