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
    for (const DistinctNotes::Index number : distinct.of_note) {
        lengths.total += static_cast<std::uint64_t>(lengths.of_distinct[number]);
    }
    return lengths;
}

}  // namespace scoretone
