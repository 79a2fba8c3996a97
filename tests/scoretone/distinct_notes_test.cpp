#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <tuple>
#include <vector>

#include "rendering/distinct_notes.h"

namespace {

using scoretone::DistinctNotes;
using scoretone::Score;

TEST(DistinctNotes, NumberedInOrderOfFirstUseByNameHeightAndDuration) {
    // 200 notes in a scrambled order, played three times: notes that share a name and a
    // height but not a duration, or a name and a duration but not a height. Durations of
    // one and two units fit the table indexed by the notes' values; a long one sends every
    // note to the hash table, which grows on the way.
    for (const int longer : {2, 1000000}) {
        SCOPED_TRACE(longer);
        Score score;
        for (std::size_t i = 0; i < 600; ++i) {
            const std::size_t k = i * 37 % 200;
            score.notes.push_back(static_cast<Note>(k % 12));
            score.heights.push_back(static_cast<int>(k / 12 % 9));
            score.durations.push_back(k / 108 == 0 ? 1 : longer);
        }
        std::map<std::tuple<Note, int, int>, DistinctNotes::Index> numbers;
        DistinctNotes expected;
        for (std::size_t i = 0; i < score.notes.size(); ++i) {
            const auto key = std::make_tuple(score.notes[i], score.heights[i], score.durations[i]);
            const auto [entry, added] =
                numbers.emplace(key, static_cast<DistinctNotes::Index>(numbers.size()));
            if (added) {
                expected.first_use.push_back(static_cast<DistinctNotes::Index>(i));
                expected.last_use.emplace_back();
            }
            expected.of_note.push_back(entry->second);
            expected.last_use[entry->second] = static_cast<DistinctNotes::Index>(i);
        }
        const DistinctNotes distinct = scoretone::find_distinct_notes(score);
        EXPECT_EQ(distinct.count(), 200u);
        EXPECT_EQ(distinct.of_note, expected.of_note);
        EXPECT_EQ(distinct.first_use, expected.first_use);
        EXPECT_EQ(distinct.last_use, expected.last_use);
    }
}

}  // namespace
