#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <wav_format.h>

#include "output/wav_header.h"

#include "render_fixtures.h"

namespace {

using render_fixtures::saved_by_save_audio;

// The 16-bit rule in the order it is stated: clamp to [-1, 1] (a NaN passes both bounds),
// scale by 32767, truncate toward zero; a NaN is 0.
std::int16_t clamped_then_scaled(float sample) {
    const float scaled = std::max(std::min(sample, 1.0f), -1.0f) * 32767.0f;
    return std::isnan(scaled) ? 0 : static_cast<std::int16_t>(scaled);
}

// The bulk conversion of `samples` gives the data bytes of save_audio's file, and each
// sample the integer of the rule as stated.
void expect_as_save_audio(const std::vector<float>& samples) {
    const std::string saved = saved_by_save_audio(samples);
    ASSERT_EQ(saved.size(), scoretone::wav_file_size(samples.size()));
    std::vector<unsigned char> bulk(2 * samples.size());
    wav_format::put_pcm16(samples.data(), samples.size(), bulk.data());
    ASSERT_EQ(std::string(bulk.begin(), bulk.end()), saved.substr(scoretone::wav_header_size));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto value = static_cast<std::uint16_t>(clamped_then_scaled(samples[i]));
        ASSERT_EQ(value & 0xFF, bulk[2 * i]) << "sample " << i << ": " << samples[i];
        ASSERT_EQ(value >> 8, bulk[2 * i + 1]) << "sample " << i << ": " << samples[i];
    }
}

TEST(Pcm16, EdgeValuesAsSaveAudioConvertsThem) {
    constexpr float infinity = std::numeric_limits<float>::infinity();
    constexpr float largest = std::numeric_limits<float>::max();
    constexpr float subnormal = std::numeric_limits<float>::denorm_min();
    expect_as_save_audio({
        0.0f, -0.0f, 1.0f, -1.0f,
        std::nextafter(1.0f, 2.0f), std::nextafter(1.0f, 0.0f),    // just above and below 1
        std::nextafter(-1.0f, -2.0f), std::nextafter(-1.0f, 0.0f),
        infinity, -infinity, std::numeric_limits<float>::quiet_NaN(),
        -std::numeric_limits<float>::quiet_NaN(), subnormal, -subnormal,
        std::numeric_limits<float>::min() / 2,                      // a larger subnormal
        0.5f, -0.5f, largest, -largest,
        1.0f / 32767.0f, std::nextafter(1.0f / 32767.0f, 0.0f),    // the first step, and below
        -1.0f / 32767.0f, 32766.5f / 32767.0f,
    });
}

TEST(Pcm16, RandomSamplesAsSaveAudioConvertsThem) {
    // Half of them any bit pattern at all, half within [-1.25, 1.25], where the steps are.
    std::mt19937 random(20240601);
    std::uniform_real_distribution<float> near_range(-1.25f, 1.25f);
    std::vector<float> samples(1 << 20);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (i % 2 == 0) {
            samples[i] = near_range(random);
        } else {
            const std::uint32_t bits = random();
            std::memcpy(&samples[i], &bits, sizeof bits);
        }
    }
    expect_as_save_audio(samples);
}

TEST(WavHeader, IsSaveAudiosHeader) {
    for (const std::size_t samples : {0u, 1u, 44101u}) {
        const auto header = scoretone::wav_header(samples);
        EXPECT_EQ(std::string(header.begin(), header.end()),
                  saved_by_save_audio(std::vector<float>(samples, 0.25f)).substr(0, 44))
            << samples << " samples";
    }
}

TEST(WavHeader, HoldsUpToTheLargestWavFile) {
    // The RIFF size, 36 + 2 x 2147483629, is 0xFFFFFFFE; the data size 0xFFFFFFDA.
    const auto header = scoretone::wav_header(scoretone::max_wav_samples);
    EXPECT_EQ(std::string(header.begin() + 4, header.begin() + 8), "\xFE\xFF\xFF\xFF");
    EXPECT_EQ(std::string(header.begin() + 40, header.end()), "\xDA\xFF\xFF\xFF");
    EXPECT_THROW(scoretone::wav_header(scoretone::max_wav_samples + 1), std::length_error);
    EXPECT_THROW(scoretone::wav_header(std::uint64_t{1} << 32), std::length_error);
}

}  // namespace
