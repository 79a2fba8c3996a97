#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include <scoretone/score.h>

namespace scoretone {

// The distinct notes of a score, numbered in order of first appearance. Notes are the same
// when the score gives them the same name, height and duration. Indices are 32-bit, which
// halves the memory that the lists of a score of millions of notes take and touch.
struct DistinctNotes {
    using Index = std::uint32_t;
    static constexpr std::size_t max_notes = std::numeric_limits<Index>::max();

    std::vector<Index> of_note;    // for every note of the score, its distinct number
    std::vector<Index> first_use;  // for every distinct note, its first score index
    std::vector<Index> last_use;   // and its last
    std::uint64_t most_bytes = 0;  // held at once while numbering, these lists included

    std::size_t count() const { return first_use.size(); }
};

// In one pass over the score: by a table indexed by name, height and duration where the
// score's values allow one of a few entries a note, else by a hash table. Throws
// std::length_error for a score of more than max_notes notes (48 GB of lists).
DistinctNotes find_distinct_notes(const Score& score);

}  // namespace scoretone
