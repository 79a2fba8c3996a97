/*
 * Guards a conversion against scores that cannot become a WAV file and words the message for
 * running out of memory. The notes are checked one by one before the total is taken, so a bad
 * duration is reported by its place in the score.
 */
#include "length_limit.h"

#include <cstdint>
#include <sstream>
#include <stdexcept>

#include <road/score_length.h>

namespace score2wav {

namespace {

// E.g. "2147483629 samples (48695.8 s)".
std::string samples_and_seconds(std::uint64_t samples) {
    std::ostringstream text;
    text.precision(1);
    text << samples << " samples (" << std::fixed << static_cast<double>(samples) / road::sample_rate
         << " s)";
    return text.str();
}

}  // namespace

std::size_t checked_length(const road::Score& score, const road::RenderSettings& settings,
                           const ScoreSource& source) {
    for (std::size_t i = 0; i < score.notes.size(); ++i) {
        if (!road::note_length(road::note_request(score, i, settings).seconds)) {
            // Falls back to the note's number, counted from 1, when the source finds no line for
            // it.
            const auto line = source.line_of_note(i);
            throw std::runtime_error(
                (line ? "Line " + std::to_string(*line) : "Note " + std::to_string(i + 1)) +
                ": duration " + std::to_string(score.durations[i]) +
                " gives no valid sample count");
        }
    }
    const std::uint64_t samples = road::score_length(score, settings);
    // At the limit the size field is 36 + 2 x 2147483629 = 4294967294; one sample more gives
    // 4294967296, which 32 bits cannot hold.
    if (samples > max_wav_samples) {
        throw std::runtime_error("score too long for a WAV file: " +
                                 samples_and_seconds(samples) + ", at most " +
                                 samples_and_seconds(max_wav_samples));
    }
    return static_cast<std::size_t>(samples);
}

std::string out_of_memory(std::size_t samples) {
    // The sound, 4 bytes a sample; saving holds two more copies of it and the 2-byte samples
    // of the file.
    constexpr std::size_t bytes_per_sample = 4 + 4 + 4 + 2;
    constexpr std::size_t mebibyte = 1 << 20;
    // Rounds up: 1,000,000 samples take 14,000,000 bytes, about 13.35 MiB, reported as 14.
    const std::size_t mebibytes = (samples * bytes_per_sample + mebibyte - 1) / mebibyte;
    return "out of memory: the score's " + std::to_string(samples) + " samples need " +
           std::to_string(mebibytes) + " MiB to be rendered and saved";
}

}  // namespace score2wav
