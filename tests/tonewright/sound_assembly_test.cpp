/*
 * Checks the two ways to build up a sound: append_note, which must equal rendering a note with
 * create_note and joining it on, and concatenate_sounds, which must act like a standard vector's
 * insert at the end. Beyond the samples, the tests watch capacity and storage addresses, to see
 * when a sound may grow or move and that a failed append changes nothing.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include <scoretone/tonewright.h>

namespace {

using Sound = std::vector<float>;

// Takes the first sound by value, so the caller's stays unchanged and the same sound can be given
// for both arguments.
Sound joined(Sound first, const Sound& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

TEST(AppendNote, OntoAnEmptySoundGivesTheRenderedNote) {
    Sound sound;
    append_note(sound, Note::G, 3, 0.02f, 4);
    EXPECT_EQ(sound, create_note(Note::G, 3, 0.02f, 4));
}

TEST(AppendNote, NotesFollowEachOtherWithNothingBetween) {
    Sound sound;
    append_note(sound, Note::C, 4, 0.01f, 2);
    append_note(sound, Note::Ds, 5, 0.0123f, 3);
    EXPECT_EQ(sound, joined(create_note(Note::C, 4, 0.01f, 2), create_note(Note::Ds, 5, 0.0123f, 3)));
}

// The 40 notes last from 1 to 40 ms, so the sound outgrows its storage several times and the three
// starting samples must be carried over each time.
TEST(AppendNote, EarlierSamplesSurviveEveryRegrowth) {
    const Sound start = {0.25f, -0.5f, 1.0f};
    Sound sound = start;
    Sound expected = start;
    for (int i = 0; i < 40; ++i) {
        const float duration = 0.001f * static_cast<float>(i + 1);
        append_note(sound, Note::A, 4, duration, 1);
        expected = joined(expected, create_note(Note::A, 4, duration, 1));
    }
    EXPECT_EQ(sound, expected);
}

TEST(AppendNote, AFailedRenderLeavesTheSoundAsItWas) {
    Sound sound = {0.5f, -0.25f};
    const float* storage = sound.data();
    // A duration of -1 second has no valid sample count, and 12 is one past the last pitch class;
    // each is refused with its own exception type.
    EXPECT_THROW(append_note(sound, Note::A, 4, -1.0f, 1), std::length_error);
    EXPECT_THROW(append_note(sound, static_cast<Note>(12), 4, 0.01f, 1), std::runtime_error);
    EXPECT_EQ(sound, (Sound{0.5f, -0.25f}));
    // An unchanged address shows that the failed calls did not even move the samples to new
    // storage.
    EXPECT_EQ(sound.data(), storage);
}

TEST(ConcatenateSounds, GrowsAsAStandardVectorDoes) {
    // Small and large pieces (past 4 MiB the new storage is advised for huge pages), with
    // and without room to spare: every step leaves the samples and the capacity that a
    // standard vector's own insert gives.
    Sound sound;
    Sound expected;
    for (const std::size_t length : {3u, 1000u, 1u << 20, 5u, (1u << 21) + 7, 1u}) {
        const Sound piece(length, static_cast<float>(length));
        concatenate_sounds(sound, piece);
        expected.insert(expected.end(), piece.begin(), piece.end());
        // Capacity is compared after every step because one different growth would shift the later
        // ones; the samples are compared once, at the end.
        ASSERT_EQ(sound.capacity(), expected.capacity()) << "after " << length;
    }
    concatenate_sounds(sound, sound);
    // A vector's insert must not be given a range of the vector itself, so the expected doubling
    // goes through a copy.
    const Sound copy = expected;
    expected.insert(expected.end(), copy.begin(), copy.end());
    EXPECT_EQ(sound.capacity(), expected.capacity());
    EXPECT_EQ(sound, expected);
}

TEST(ConcatenateSounds, JoinsCopiesWithEmptyOnEitherSide) {
    const Sound other = {0.1f, 0.2f, 0.3f};
    Sound sound = {0.9f};
    concatenate_sounds(sound, Sound{});
    EXPECT_EQ(sound, Sound{0.9f});
    concatenate_sounds(sound, other);
    EXPECT_EQ(sound, (Sound{0.9f, 0.1f, 0.2f, 0.3f}));
    Sound empty;
    concatenate_sounds(empty, other);
    EXPECT_EQ(empty, other);
    EXPECT_EQ(other, (Sound{0.1f, 0.2f, 0.3f}));
}

TEST(ConcatenateSounds, ASoundJoinedToItselfDoubles) {
    const Sound original = create_note(Note::F, 4, 0.01f, 3);
    for (const bool spare_capacity : {false, true}) {
        Sound sound = original;
        // Asks for storage without spare room, so that joining has to reallocate while its source
        // lies in the old storage.
        sound.shrink_to_fit();
        if (spare_capacity) {
            sound.reserve(2 * sound.size());
        }
        // Taken after reserve, which may itself move the samples; with room for both halves the
        // join must then stay in place.
        const float* storage = sound.data();
        concatenate_sounds(sound, sound);
        EXPECT_EQ(sound, joined(original, original)) << spare_capacity;
        if (spare_capacity) {
            EXPECT_EQ(sound.data(), storage);
        }
    }
}

}  // namespace
