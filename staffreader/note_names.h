#pragma once

#include <map>
#include <stdexcept>
#include <string>

#include "note.h"

namespace {

// The accepted note names: the naturals, five sharps and seven flats. Keys compare byte
// for byte, so case matters and nothing is trimmed.
const std::map<std::string, Note> NOTE_MAP = {
    {"C", Note::C},   {"C#", Note::Cs}, {"Db", Note::Cs}, {"D", Note::D},   {"D#", Note::Ds},
    {"Eb", Note::Ds}, {"E", Note::E},   {"Fb", Note::E},  {"F", Note::F},   {"F#", Note::Fs},
    {"Gb", Note::Fs}, {"G", Note::G},   {"G#", Note::Gs}, {"Ab", Note::Gs}, {"A", Note::A},
    {"A#", Note::As}, {"Bb", Note::As}, {"B", Note::B},   {"Cb", Note::B},
};

// The pitch class of `name`; `line` is the score line it came from, for the message.
Note parse_note(const std::string& name, int line) {
    const auto entry = NOTE_MAP.find(name);
    if (entry == NOTE_MAP.end()) {
        throw std::runtime_error("Line " + std::to_string(line) + ": unknown note \"" + name +
                                 "\"");
    }
    return entry->second;
}

}  // namespace
