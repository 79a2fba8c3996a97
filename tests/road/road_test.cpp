#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include <scoretone/tonewright.h>

#include <road/road.h>
#include <road/score_length.h>

namespace {

using road::Score;

const road::RenderSettings settings{0.001f, 3};

// 60 notes over 24 distinct ones (names x two heights x one to two units), so that every
// job count from 2 on renders more than one window of distinct notes, and repeats recur
// across windows.
Score repeating_score() {
    Score score;
    for (int i = 0; i < 60; ++i) {
        score.notes.push_back(static_cast<Note>(i % 12));
        score.heights.push_back(3 + i / 12 % 2);
        score.durations.push_back(1 + i / 24 % 2);
    }
    return score;
}

// What rendering `score` throws: its type and message, or "" when it renders.
std::string failure(const Score& score, unsigned jobs) {
    try {
        road::render(score, settings, jobs);
    } catch (const std::exception& error) {
        return std::string(typeid(error).name()) + ": " + error.what();
    }
    return "";
}

TEST(Render, EveryJobCountGivesThePlainRoadsSamples) {
    const Score score = repeating_score();
    const std::vector<float> plain = road::render(score, settings, 1);
    EXPECT_EQ(plain.size(), road::score_length(score, settings));
    for (const unsigned jobs : {2u, 3u, 16u}) {
        EXPECT_EQ(road::render(score, settings, jobs), plain) << jobs << " jobs";
    }
}

TEST(Render, TheFirstFailingNoteInFileOrderDecides) {
    // A duration without a sample count, and a value that is no pitch class, each at an
    // index in another window of distinct notes than the other.
    constexpr int endless = 1 << 30;
    struct Case {
        std::size_t endless_at;
        std::size_t bad_note_at;
    };
    for (const Case& c : {Case{30, 50}, Case{50, 30}, Case{5, 59}, Case{59, 5}}) {
        Score score = repeating_score();
        score.durations[c.endless_at] = endless;
        score.notes[c.bad_note_at] = static_cast<Note>(12);
        const std::string expected = failure(score, 1);
        ASSERT_NE(expected, "");
        EXPECT_NE(expected.find(c.endless_at < c.bad_note_at ? "sample count" : "pitch class"),
                  std::string::npos)
            << expected;
        for (const unsigned jobs : {2u, 4u, 16u}) {
            EXPECT_EQ(failure(score, jobs), expected) << jobs << " jobs";
        }
    }
}

TEST(Render, HearsOfEveryNoteOnceOnEitherRoad) {
    const Score score = repeating_score();
    for (const unsigned jobs : {1u, 2u, 16u}) {
        std::atomic<std::size_t> heard{0};
        road::render(score, settings, jobs, [&](std::size_t notes) { heard += notes; });
        EXPECT_EQ(heard, score.notes.size()) << jobs << " jobs";
    }
}

TEST(NoteLength, CountsAsCreateNoteDoes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(road::note_length(0.7f), 30870);  // the float product; double would give 30869
    EXPECT_EQ(road::note_length(1.3f), 57329);
    EXPECT_EQ(road::note_length(-0.00001f), 0);
    EXPECT_EQ(road::note_length(48000.0f), 2116800000);
    for (const float none : {-1.0f, nan, 48696.0f, std::numeric_limits<float>::infinity()}) {
        EXPECT_FALSE(road::note_length(none)) << none;
        EXPECT_THROW(create_note(Note::A, 4, none, 1), std::length_error) << none;
    }
}

}  // namespace
