/*
 * Counts samples per note and per score, with both counts resting on the duration in seconds that
 * note_request derives from the settings.
 */
#include "rules/score_length.h"

namespace scoretone {

std::optional<std::int32_t> note_length(float seconds) {
    return wav_format::sample_count(seconds);
}

std::optional<std::int32_t> note_length(const Score& score, std::size_t index,
                                        const RenderSettings& settings) {
    return note_length(note_request(score, index, settings).seconds);
}

std::uint64_t score_length(const Score& score, const RenderSettings& settings) {
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < score.notes.size(); ++i) {
        // Unlike checked_length, this skips a note without a count instead of throwing.
        total += static_cast<std::uint64_t>(note_length(score, i, settings).value_or(0));
    }
    return total;
}

}  // namespace scoretone
