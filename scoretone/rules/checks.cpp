/*
 * Refuses scores and sounds that break a limit, and words the warnings for a sound that can still
 * be made. check_score tests the score's lists and throws std::invalid_argument, naming an entry
 * by list and index. The duration refusals throw ScoreError instead and name a note by its line
 * where the score has one; both end in refuse_duration. No function here keeps state.
 */
#include "rules/checks.h"

#include <cstdint>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "rules/score_length.h"
#include "vocabulary/line_prefix.h"

namespace scoretone {

namespace {

using wav_format::max_wav_samples;

// E.g. "2147483629 samples (48695.8 s)".
std::string samples_and_seconds(std::uint64_t samples) {
    std::ostringstream text;
    // One decimal holds only together with std::fixed below; the sample count is an integer, which
    // precision leaves alone.
    text.precision(1);
    text << samples << " samples (" << std::fixed << static_cast<double>(samples) / sample_rate
         << " s)";
    return text.str();
}

template <class Value>
void check_entries(const char* list, const std::vector<Value>& values, long long low,
                   long long high) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto value = static_cast<long long>(values[i]);
        // Both bounds are allowed values.
        if (value < low || value > high) {
            // A high of INT32_MAX is worded as no upper bound: 0 and 11 give "must be 0 to 11", 0
            // and INT32_MAX give "must be 0 or more".
            std::string rule = "must be " + std::to_string(low) +
                               (high == INT32_MAX ? " or more" : " to " + std::to_string(high));
            throw std::invalid_argument(std::string(list) + "[" + std::to_string(i) + "] is " +
                                        std::to_string(value) + ", " + rule);
        }
    }
}

// How a message names note `index`: by its line, or by its index in a score without lines.
std::string note_prefix(const Score& score, std::size_t index) {
    return index < score.lines.size() ? line_prefix(static_cast<std::size_t>(score.lines[index]))
                                      : "durations[" + std::to_string(index) + "]: ";
}

}  // namespace

void refuse_note_without_length(const Score& score, std::size_t index) {
    refuse_duration(score, index,
                    "duration " + std::to_string(score.durations[index]) +
                        " gives no valid sample count");
}

void refuse_duration(const Score& score, std::size_t index, const std::string& reason) {
    // The error carries the line as a number besides the one in its text; without lines it is
    // nullopt, and the index appears in the text alone.
    const std::optional<std::size_t> line =
        index < score.lines.size() ? std::optional<std::size_t>(score.lines[index])
                                   : std::nullopt;
    throw ScoreError(note_prefix(score, index) + reason, score.source, line);
}

std::vector<Warning> sound_warnings(const Score& score, std::size_t silent,
                                    std::size_t first_silent) {
    if (score.notes.empty()) {
        return {{0, "", "no notes"}};
    }
    // Past this point first_silent must be a real note; with silent at 0 it is never looked at.
    if (silent == 0) {
        return {};
    }
    std::string message =
        note_prefix(score, first_silent) + "the note is shorter than one sample: it adds no sound";
    // The count includes the note already named: silent = 3 gives "(3 such notes in all)".
    if (silent > 1) {
        message += " (" + std::to_string(silent) + " such notes in all)";
    }
    const std::int32_t line = first_silent < score.lines.size() ? score.lines[first_silent] : 0;
    return {{line, "", std::move(message)}};
}

void check_wav_length(std::uint64_t samples) {
    // A sound of exactly max_wav_samples passes.
    if (samples > max_wav_samples) {
        throw TooLong("score too long for a WAV file: " + samples_and_seconds(samples) +
                      ", at most " + samples_and_seconds(max_wav_samples));
    }
}

void check_score(const Score& score) {
    // The three lists are parallel, one entry per note, so code that takes a note's index into
    // heights and durations relies on this.
    if (score.heights.size() != score.notes.size() ||
        score.durations.size() != score.notes.size()) {
        throw std::invalid_argument("notes, heights and durations must be of one length, got " +
                                    std::to_string(score.notes.size()) + ", " +
                                    std::to_string(score.heights.size()) + " and " +
                                    std::to_string(score.durations.size()));
    }
    // The first bad entry ends the check, so a bad note is reported before a bad height or
    // duration.
    check_entries("notes", score.notes, 0, pitch_classes - 1);
    check_entries("heights", score.heights, min_height, max_height);
    check_entries("durations", score.durations, min_duration, INT32_MAX);
}

}  // namespace scoretone
