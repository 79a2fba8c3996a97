#include "rendering/distinct_notes.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

#include <huge_pages.h>

namespace scoretone {

namespace {

using Index = DistinctNotes::Index;

constexpr int heights = max_height - min_height + 1;

// A table indexed by name, height and duration: a note is looked up without a hash, and a
// score whose durations run in order reads it in order. Only for scores whose notes are
// all pitch classes and heights 0 to 8, and whose longest duration gives a table of at
// most a few entries a note.
class DenseTable {
public:
    static constexpr std::size_t entries_per_note = 4;
    static constexpr std::size_t smallest_table = 4096;

    // The longest duration of `score`, or 0 unless the dense table can hold it.
    static int fitting_longest(const Score& score) {
        int longest = 0;
        for (std::size_t i = 0; i < score.notes.size(); ++i) {
            const auto note = static_cast<int>(score.notes[i]);
            if (note < 0 || note >= pitch_classes || score.heights[i] < min_height ||
                score.heights[i] > max_height || score.durations[i] < min_duration) {
                return 0;
            }
            longest = std::max(longest, score.durations[i]);
        }
        const std::size_t room = std::max(smallest_table, entries_per_note * score.notes.size());
        return std::size_t{pitch_classes} * heights * static_cast<std::size_t>(longest) <= room
                   ? longest
                   : 0;
    }

    DenseTable(const Score& score, int longest)
        : score_(score), longest_(static_cast<std::size_t>(longest)) {
        const std::size_t size = std::size_t{pitch_classes} * heights * longest_;
        numbers_ = huge_pages::empty_with_room<Index>(size);
        numbers_.resize(size);
    }

    std::uint64_t most_bytes() const { return numbers_.capacity() * sizeof(Index); }

    // The distinct number of the note at `index`, or `fresh` once it is entered as new.
    Index find_or_add(std::size_t index, Index fresh) {
        const std::size_t pitch = static_cast<std::size_t>(score_.notes[index]) * heights +
                                  static_cast<std::size_t>(score_.heights[index] - min_height);
        const auto duration = static_cast<std::size_t>(score_.durations[index] - min_duration);
        Index& entry = numbers_[pitch * longest_ + duration];
        if (entry == 0) {
            entry = fresh + 1;
        }
        return entry - 1;
    }

private:
    const Score& score_;
    const std::size_t longest_;
    std::vector<Index> numbers_;  // a distinct number plus 1; 0 for none yet
};

std::uint64_t mix(std::uint64_t value) {
    value ^= value >> 30;
    value *= 0xBF58476D1CE4E5B9u;
    value ^= value >> 27;
    value *= 0x94D049BB133111EBu;
    return value ^ value >> 31;
}

// An open-addressing table of distinct numbers, probed linearly, with each one's hash: any
// note values at all. A note's key is read from the score (at the distinct note's first
// use) only where the hashes agree, and growing reads no score at all.
class HashTable {
public:
    HashTable(const Score& score, const std::vector<Index>& first_use)
        : score_(score), first_use_(first_use), slots_(64) {}

    // While it grows, the table before and the one twice as large.
    std::uint64_t most_bytes() const { return slots_.size() * sizeof(Slot) * 3 / 2; }

    Index find_or_add(std::size_t index, Index fresh) {
        if ((std::size_t{fresh} + 1) * 4 > slots_.size() * 3) {
            grow();
        }
        const std::uint64_t hash = hash_of(index);
        std::size_t at = hash & mask();
        for (; slots_[at].number != empty; at = (at + 1) & mask()) {
            if (slots_[at].hash == hash && same(first_use_[slots_[at].number], index)) {
                return slots_[at].number;
            }
        }
        slots_[at] = {hash, fresh};
        return fresh;
    }

    // No distinct number reaches it: there are at most max_notes notes, numbered from 0.
    static constexpr Index empty = std::numeric_limits<Index>::max();

    struct Slot {
        std::uint64_t hash = 0;
        Index number = empty;
    };

private:
    std::size_t mask() const { return slots_.size() - 1; }

    std::uint64_t hash_of(std::size_t index) const {
        const auto note = static_cast<std::uint32_t>(score_.notes[index]);
        const auto height = static_cast<std::uint32_t>(score_.heights[index]);
        const auto duration = static_cast<std::uint32_t>(score_.durations[index]);
        return mix(mix(note | std::uint64_t{height} << 32) ^ duration);
    }

    bool same(std::size_t a, std::size_t b) const {
        return score_.notes[a] == score_.notes[b] && score_.heights[a] == score_.heights[b] &&
               score_.durations[a] == score_.durations[b];
    }

    void grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& slot : old) {
            if (slot.number != empty) {
                std::size_t at = slot.hash & mask();
                while (slots_[at].number != empty) {
                    at = (at + 1) & mask();
                }
                slots_[at] = slot;
            }
        }
    }

    const Score& score_;
    const std::vector<Index>& first_use_;
    std::vector<Slot> slots_;  // a power of two, at most three quarters full
};

template <class Table>
void number_notes(const Score& score, Table& table, DistinctNotes& distinct) {
    for (std::size_t i = 0; i < score.notes.size(); ++i) {
        const auto fresh = static_cast<Index>(distinct.first_use.size());
        const Index number = table.find_or_add(i, fresh);
        if (number == fresh) {
            distinct.first_use.push_back(static_cast<Index>(i));
        }
        distinct.of_note.push_back(number);
    }
    // Of the room for every note to be new, only what was written takes memory.
    distinct.most_bytes = table.most_bytes() + sizeof(Index) * (distinct.of_note.capacity() +
                                                                distinct.first_use.size());
}

}  // namespace

DistinctNotes find_distinct_notes(const Score& score) {
    const std::size_t notes = score.notes.size();
    if (notes > DistinctNotes::max_notes) {
        throw std::length_error("a score of " + std::to_string(notes) +
                                " notes is more than the library can number (" +
                                std::to_string(DistinctNotes::max_notes) + ")");
    }
    DistinctNotes distinct;
    distinct.of_note.reserve(notes);
    // Room for every note to be new, so that the list never moves; only what is written of
    // it takes memory.
    distinct.first_use.reserve(notes);
    if (const int longest = DenseTable::fitting_longest(score)) {
        DenseTable table(score, longest);
        number_notes(score, table, distinct);
    } else {
        HashTable table(score, distinct.first_use);
        number_notes(score, table, distinct);
    }
    distinct.last_use.resize(distinct.count());
    distinct.most_bytes = std::max<std::uint64_t>(
        distinct.most_bytes, sizeof(Index) * (distinct.of_note.capacity() +
                                              distinct.first_use.size() + distinct.count()));
    for (std::size_t i = 0; i < notes; ++i) {
        distinct.last_use[distinct.of_note[i]] = static_cast<Index>(i);
    }
    return distinct;
}

}  // namespace scoretone
