/*
 * Checks note_to_freq against equal temperament around A of height 4 at 440 Hz, over the score's
 * range and at the point where float overflows. Exact comparisons are used where the same float
 * formula must give the same bits, and tolerances where the expected value is a rounded decimal.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "pitch.h"

namespace {

TEST(Pitch, AIsAnExactPowerOfTwoTimes440) {
    EXPECT_EQ(note_to_freq(Note::A, 4), 440.0f);
    EXPECT_EQ(note_to_freq(Note::A, 0), 27.5f);
    EXPECT_EQ(note_to_freq(Note::A, 3), 220.0f);
    EXPECT_EQ(note_to_freq(Note::A, 5), 880.0f);
}

TEST(Pitch, SemitonesCountFromAOfTheSameHeight) {
    // C lies 9 semitones below the A of its own height, so the exponent is -9/12 = -0.75.
    EXPECT_EQ(note_to_freq(Note::C, 4), 440.0f * std::pow(2.0f, -0.75f));
    EXPECT_NEAR(note_to_freq(Note::C, 4), 261.63f, 0.01f);
    EXPECT_EQ(note_to_freq(Note::B, 4), 440.0f * std::pow(2.0f, 2.0f / 12.0f));
}

TEST(Pitch, ExtremesOfTheScoreRange) {
    EXPECT_NEAR(note_to_freq(Note::C, 0), 16.352f, 0.001f);
    EXPECT_NEAR(note_to_freq(Note::B, 8), 7902.13f, 0.01f);
}

TEST(Pitch, EveryNoteIsFiniteUpToHeight123AndInfiniteFrom124) {
    for (int value = 0; value < 12; ++value) {
        const auto note = static_cast<Note>(value);
        for (int height = 0; height <= 123; ++height) {
            EXPECT_TRUE(std::isfinite(note_to_freq(note, static_cast<unsigned char>(height))))
                << value << " " << height;
        }
        // The lowest note of height 124, C, is 440 times 2 to the 119.25, about 2 to the 128.03
        // and past the largest float; B of height 123 stays just below 2 to the 128.
        for (int height = 124; height <= 255; ++height) {
            EXPECT_EQ(note_to_freq(note, static_cast<unsigned char>(height)), INFINITY)
                << value << " " << height;
        }
    }
}

}  // namespace
