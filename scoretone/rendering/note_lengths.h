#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <scoretone/score.h>

#include "rendering/distinct_notes.h"
#include "vocabulary/note_request.h"

namespace scoretone {

// The distinct notes of a score under its settings, each with its samples worked out once:
// what every render and every check of the score's length reads.
struct NoteLengths {
    DistinctNotes distinct;
    std::vector<std::int32_t> of_distinct;  // samples of each distinct note; 0 where none
    // The first note in file order whose duration gives no valid sample count.
    std::optional<std::size_t> first_without_length;
    std::uint64_t total = 0;  // in 64 bits, which no score's total wraps
    // The notes too short for one sample, which add nothing, and the first of them.
    std::size_t silent = 0;
    std::optional<std::size_t> first_silent;

    std::int32_t of_note(std::size_t note) const { return of_distinct[distinct.of_note[note]]; }
    // The bytes of the lists, beside those of the distinct notes.
    std::uint64_t list_bytes() const { return of_distinct.capacity() * sizeof(std::int32_t); }
};

// In one pass over the score and one over its distinct notes. Throws what
// find_distinct_notes throws.
NoteLengths work_out_lengths(const Score& score, const RenderSettings& settings);

}  // namespace scoretone
