/*
 * Checks the channel lists that AudioFile accepts, the size limit of a WAV file and the exact
 * bytes that save writes. The size tests call wav_sizes_fit directly, so the limits are reached
 * without allocating gigabytes. The save tests share a fixture that gives a path, reads the file
 * back as raw bytes and removes it afterwards.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "audio_file.h"

namespace {

TEST(AudioFile, WavSizesFitUpTo2147483629FramesOfOneChannel) {
    using wav_format::wav_sizes_fit;
    EXPECT_TRUE(wav_sizes_fit(0, 1));
    // 2147483629 frames of 2 bytes plus the 36 header bytes that the RIFF size counts make
    // 4294967294, which fits in 32 bits; one frame more makes 4294967296, which does not.
    EXPECT_TRUE(wav_sizes_fit(2147483629u, 1));
    EXPECT_FALSE(wav_sizes_fit(2147483630u, 1));
    // Doubling this count in 64 bits and adding 36 would wrap round to 34, so a plain sum would
    // wrongly seem to fit.
    EXPECT_FALSE(wav_sizes_fit(UINT64_MAX, 1));
    EXPECT_TRUE(wav_sizes_fit(1073741814u, 2));
    EXPECT_FALSE(wav_sizes_fit(1073741815u, 2));
    EXPECT_FALSE(wav_sizes_fit(1, 0));
}

TEST(AudioFile, RefusesChannelListsItCannotHold) {
    AudioFile<float> file;
    EXPECT_FALSE(file.setAudioBuffer({}));
    EXPECT_FALSE(file.setAudioBuffer({{0.0f, 0.0f}, {0.0f}}));
    EXPECT_TRUE(file.setAudioBuffer({{0.0f}}));
}

class AudioFileSave : public ::testing::Test {
protected:
    // A file of this process's own: CTest runs the tests of this fixture side by side.
    const std::string path = (std::filesystem::path(::testing::TempDir()) /
                              ("audio_file_test_" + std::to_string(getpid()) + ".wav"))
                                 .string();
    void TearDown() override { std::filesystem::remove(path); }

    std::string written() const {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(AudioFileSave, WritesOnlySixteenBitWav) {
    AudioFile<float> file;
    file.setAudioBuffer({{0.5f}});
    EXPECT_FALSE(file.save(path, AudioFileFormat::Aiff));
    EXPECT_FALSE(file.save(path, static_cast<AudioFileFormat>(0)));
    file.setBitDepth(24);
    EXPECT_FALSE(file.save(path, AudioFileFormat::Wave));
    // The refused saves must return before opening the path, since opening would already create
    // the file.
    EXPECT_FALSE(std::filesystem::exists(path));
    file.setBitDepth(16);
    EXPECT_TRUE(file.save(path, AudioFileFormat::Wave));
    EXPECT_EQ(written().size(), 46u);
}

TEST_F(AudioFileSave, InterleavesChannelsFrameByFrame) {
    AudioFile<float> file;
    file.setAudioBuffer({{1.0f, 0.0f}, {-1.0f, 0.5f}});
    file.setSampleRate(8000);
    ASSERT_TRUE(file.save(path, AudioFileFormat::Wave));
    const std::string bytes = written();
    ASSERT_EQ(bytes.size(), 52u);
    // Bytes 22 to 35 hold, low byte first, 2 channels, 8000 frames and 32000 bytes per second, 4
    // bytes per frame and 16 bits per sample.
    EXPECT_EQ(bytes.substr(22, 14), std::string("\x02\x00\x40\x1f\x00\x00\x00\x7d\x00\x00\x04\x00\x10\x00", 14));
    // Frame 0 is 32767 then -32767, frame 1 is 0 then 16383: one sample of each channel before the
    // next frame.
    EXPECT_EQ(bytes.substr(44), std::string("\xff\x7f\x01\x80\x00\x00\xff\x3f", 8));
}

}  // namespace
