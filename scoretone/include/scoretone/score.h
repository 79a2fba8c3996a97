#pragma once

// A score and its limits: what the reader gives and every function that takes a score
// accepts.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <scoretone/note.h>

#define SCORETONE_API __attribute__((visibility("default")))

namespace scoretone {

// The twelve pitch classes, C = 0 to B = 11 (Cs is C#), shared with the two libraries.
using Note = ::Note;

// The values a score's lists hold.
constexpr int pitch_classes = 12;  // notes 0 (C) to 11 (B)
constexpr int min_height = 0;
constexpr int max_height = 8;
constexpr int min_duration = 1;  // in the score's unit

// Text on a score's line that the reader read past: what followed the duration (".5" of
// "D 4 1.5"), up to a comment. A warning of the sound (a plan's) has a message of its own
// instead, and line 0 where it names none.
struct Warning {
    std::int32_t line;
    std::string ignored;
    std::string message{};  // "" for the reader's
};

// A score: three parallel lists, one entry per note.
struct Score {
    std::vector<Note> notes;
    std::vector<std::int32_t> heights;    // min_height to max_height
    std::vector<std::int32_t> durations;  // min_duration or more, in the score's unit
    std::vector<std::int32_t> lines{};  // each note's line; empty for a score a program built
    std::string source{};               // its path as given, "standard input", or ""
    std::vector<Warning> warnings{};    // what the reader ignored, in line order
};

// The samples per second of every sound: 44100.
SCORETONE_API float samples_per_second();

// A score a program built, checked as the reader checks a file: notes 0 to 11, heights 0
// to 8, durations 1 or more, the three lists of one length. The first bad entry is a
// std::invalid_argument naming it: "heights[2] is 9, must be 0 to 8".
SCORETONE_API void check_score(const Score& score);

// The samples of a note `seconds` long (seconds * samples_per_second(), truncated); none
// where the synthesis refuses it.
SCORETONE_API std::optional<std::int32_t> note_length(float seconds);

// A score's notes and its sound's length as a person reads them: "30 notes, 16 s", "1 note,
// 10.5 s", "900 notes, 52:24.75". A length under a minute is seconds as they come, one of a
// minute or more M:SS.ss, and from an hour on H:MM:SS.ss, to the hundredth.
SCORETONE_API std::string summary_text(std::size_t notes, std::uint64_t samples);
// Whole seconds on a clock: "M:SS" under an hour, "H:MM:SS" from an hour on.
SCORETONE_API std::string clock_text(std::uint64_t seconds);

// A warning as a user reads it: "Line 3: \".5\" after the duration is ignored", or its
// message.
SCORETONE_API std::string warning_message(const Warning& warning);

// At most this many warnings of a score are told one by one; the rest are counted in one
// more_warnings_message.
constexpr std::size_t shown_warnings = 10;
// The warning that counts those past the ones shown: "… and 3 more warnings".
SCORETONE_API std::string more_warnings_message(std::size_t more);

}  // namespace scoretone
