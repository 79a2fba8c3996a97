#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cmath>
#include <stdexcept>
#include <vector>

#include <scoretone/tonewright.h>

namespace {

// The render written out step by step, sample by sample, from the definition:
// each sample sums its partials in increasing order, then the sound is divided by its
// peak and multiplied by the fade factors.
std::vector<float> reference_render(Note note, int height, float duration, int harmonics) {
    constexpr int offsets[12] = {-9, -8, -7, -6, -5, -4, -3, -2, -1, 0, 1, 2};
    const float e = static_cast<float>((height - 4) * 12 + offsets[static_cast<int>(note)]) / 12.0f;
    const float f = 440.0f * std::pow(2.0f, e);
    const int n = static_cast<int>(duration * 44100.0f);
    std::vector<float> out(static_cast<std::size_t>(n));
    float peak = 0.0f;
    for (int i = 0; i < n; ++i) {
        float sample = 0.0f;
        for (int h = 1; h <= harmonics; ++h) {
            const float fh = f * static_cast<float>(h);
            const float x = ((6.2831855f * fh) * static_cast<float>(i)) / 44100.0f;
            sample = (1.0f / static_cast<float>(h)) * std::sin(x) + sample;
        }
        out[i] = sample;
        peak = std::fabs(sample) > peak ? std::fabs(sample) : peak;
    }
    for (int i = 0; i < n; ++i) {
        if (peak > 0.0f) {
            out[i] = out[i] / peak;
        }
        const int k = i - (n - 220);
        if (k >= 0) {
            out[i] = out[i] * (1.0f - static_cast<float>(k) / 220.0f);
        }
    }
    return out;
}

// Bit patterns, so that a NaN or a signed zero compares as what it is.
std::vector<std::uint32_t> bits(const std::vector<float>& sound) {
    std::vector<std::uint32_t> out(sound.size());
    std::memcpy(out.data(), sound.data(), sound.size() * sizeof(float));
    return out;
}

TEST(CreateNote, EqualsTheStepByStepRenderBitForBit) {
    for (const Note note : {Note::C, Note::Fs, Note::A, Note::B}) {
        for (const int height : {0, 4, 8}) {
            for (const float duration : {0.001f, 0.005f, 0.0051f, 0.25f}) {
                for (const int harmonics : {1, 3, 8}) {
                    const auto expected = reference_render(note, height, duration, harmonics);
                    const auto actual =
                        create_note(note, static_cast<unsigned char>(height), duration, harmonics);
                    ASSERT_EQ(bits(actual), bits(expected))
                        << "note " << static_cast<int>(note) << " height " << height
                        << " duration " << duration << " harmonics " << harmonics;
                }
            }
        }
    }
}

TEST(CreateNote, SampleCountIsTheSinglePrecisionProductTruncated) {
    const struct {
        float duration;
        std::size_t samples;
    } cases[] = {
        {1.0f, 44100}, {0.5f, 22050},  {0.7f, 30870}, {0.65f, 28664}, {1.3f, 57329},
        {0.001f, 44},  {0.0f, 0},      {-0.0f, 0},    {1e-5f, 0},     {-1e-5f, 0},
        {-0.9999f / 44100.0f, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(create_note(Note::A, 4, c.duration, 1).size(), c.samples) << c.duration;
    }
}

TEST(CreateNote, DurationsWithoutAValidSampleCountThrowLengthError) {
    for (const float duration : {-1.0f, -1.0f / 44100.0f, -1e30f, -INFINITY, INFINITY, NAN,
                                 2147483648.0f / 44100.0f, 1e30f}) {
        EXPECT_THROW(create_note(Note::A, 4, duration, 1), std::length_error) << duration;
    }
}

TEST(CreateNote, NoPartialsGiveSilence) {
    for (const int harmonics : {0, -1, INT_MIN}) {
        const auto sound = create_note(Note::A, 4, 0.01f, harmonics);
        ASSERT_EQ(sound.size(), 441u);
        for (const float sample : sound) {
            ASSERT_EQ(bits({sample}), bits({0.0f})) << harmonics;
        }
    }
}

TEST(CreateNote, TheLargestHarmonicCountDoesNotOverflowTheCounter) {
    EXPECT_TRUE(create_note(Note::A, 4, 0.0f, INT_MAX).empty());
}

TEST(CreateNote, StartsAtExactlyZero) {
    for (const unsigned char height : {0, 4, 8}) {
        for (const int harmonics : {1, 2, 8}) {
            EXPECT_EQ(create_note(Note::E, height, 0.01f, harmonics).front(), 0.0f);
        }
    }
}

// Below height 1 a 50 ms note holds one period at most, so its loudest sample comes well
// before the fade and must be exactly 1 in magnitude.
TEST(CreateNote, PeaksAtExactlyOneBeforeTheFade) {
    for (const Note note : {Note::C, Note::E, Note::A, Note::B}) {
        for (const int harmonics : {1, 2, 8}) {
            const auto sound = create_note(note, 0, 0.05f, harmonics);
            float peak = 0.0f;
            for (std::size_t i = 0; i + 220 <= sound.size(); ++i) {
                peak = std::max(peak, std::fabs(sound[i]));
            }
            EXPECT_EQ(peak, 1.0f) << static_cast<int>(note) << " " << harmonics;
        }
    }
}

// From height 115 to 118 the phases of 3 partials overflow after the first 16, 8, 4 or 2
// samples and the rest are not a number: the finite ones alone set the peak, and all lie
// before the fade.
TEST(CreateNote, PeaksAtExactlyOneOverTheFiniteSamplesWhenLaterOnesAreNotANumber) {
    for (const unsigned char height : {115, 116, 117, 118}) {
        const auto sound = create_note(Note::A, height, 0.01f, 3);
        float peak = 0.0f;
        std::size_t finite = 0;
        for (const float sample : sound) {
            if (!std::isnan(sample)) {
                peak = std::max(peak, std::fabs(sample));
                ++finite;
            }
        }
        ASSERT_GT(finite, 0u) << static_cast<int>(height);
        ASSERT_LT(finite, sound.size() - 220) << static_cast<int>(height);
        EXPECT_EQ(peak, 1.0f) << static_cast<int>(height);
    }
}

// E of height 0 peaks within its first 1700 samples, so a 2205-sample and a 2646-sample
// render share their unfaded samples, and the shorter one shows its fade factors.
TEST(CreateNote, FadesLinearlyOverTheLast220SamplesWithoutReachingZero) {
    const auto faded = create_note(Note::E, 0, 0.05f, 1);
    const auto longer = create_note(Note::E, 0, 0.06f, 1);
    const std::size_t n = faded.size();
    ASSERT_EQ(n, 2205u);
    ASSERT_EQ(longer.size(), 2646u);
    EXPECT_TRUE(std::equal(faded.begin(), faded.begin() + (n - 219), longer.begin()));
    EXPECT_EQ(faded[n - 219], longer[n - 219] * (1.0f - 1.0f / 220.0f));
    EXPECT_EQ(faded[n - 1], longer[n - 1] * (1.0f - 219.0f / 220.0f));
    EXPECT_NE(faded[n - 1], 0.0f);
}

TEST(CreateNote, HeightsBeyondTheFloatRangeGiveNotANumber) {
    for (const float sample : create_note(Note::C, 124, 0.01f, 2)) {
        ASSERT_TRUE(std::isnan(sample));
    }
}

TEST(CreateNote, RefusesValuesOutsideTheTwelvePitchClasses) {
    for (const int value : {12, -1, 1000}) {
        try {
            create_note(static_cast<Note>(value), 4, 0.01f, 1);
            FAIL() << value;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), "create_note: note value " + std::to_string(value) +
                                        " is not a pitch class (0 to 11)");
        }
    }
}

}  // namespace
