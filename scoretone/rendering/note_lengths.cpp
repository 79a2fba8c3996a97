#include "rendering/note_lengths.h"

#include "rules/score_length.h"

namespace scoretone {

NoteLengths work_out_lengths(const Score& score, const RenderSettings& settings) {
    NoteLengths lengths;
    lengths.distinct = find_distinct_notes(score);
    const DistinctNotes& distinct = lengths.distinct;
    lengths.of_distinct.resize(distinct.count());
    for (std::size_t number = 0; number < distinct.count(); ++number) {
        const std::optional<std::int32_t> length =
            note_length(score, distinct.first_use[number], settings);
        lengths.of_distinct[number] = length.value_or(0);
        // Distinct notes are numbered in order of first use: the first one without a length
        // is the first such note of the score.
        if (!length && !lengths.first_without_length) {
            lengths.first_without_length = distinct.first_use[number];
        }
    }
    for (std::size_t note = 0; note < distinct.of_note.size(); ++note) {
        const std::int32_t length = lengths.of_distinct[distinct.of_note[note]];
        lengths.total += static_cast<std::uint64_t>(length);
        if (length == 0) {
            lengths.first_silent = lengths.first_silent.value_or(note);
            ++lengths.silent;
        }
    }
    return lengths;
}

}  // namespace scoretone
