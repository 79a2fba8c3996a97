#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <scoretone/tonewright.h>
#include <unistd.h>

#include "rendering/render.h"
#include <scoretone/score.h>

namespace render_fixtures {

// Notes of 50 to 150 ms and 3 partials: one to three distinct notes a task of the threaded
// renders.
const scoretone::RenderSettings windowed_settings{0.05f, 3};

// 400 notes: three in four new (distinct note k is name k % 12, height k / 12 % 9 and
// k / 108 + 1 units), and every fourth note i a repeat of distinct note i / 8, first heard
// at about i / 6. Its 300 distinct notes make 174 tasks, so that every job count up to 8
// renders them in several windows and repeats recur across windows (checked in
// Render.TheWindowedScoreCrossesWindows).
inline scoretone::Score windowed_score() {
    scoretone::Score score;
    std::size_t distinct = 0;
    for (std::size_t i = 0; i < 400; ++i) {
        const std::size_t k = i % 4 == 3 ? i / 8 : distinct++;
        score.notes.push_back(static_cast<Note>(k % 12));
        score.heights.push_back(static_cast<int>(k / 12 % 9));
        score.durations.push_back(static_cast<int>(k / 108 + 1));
    }
    return score;
}

// The bytes of a file.
inline std::string read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A path for a file of this test's own in the test's temporary folder.
inline std::string temporary_path(const std::string& name) {
    const ::testing::TestInfo* const test = ::testing::UnitTest::GetInstance()->current_test_info();
    return (std::filesystem::path(::testing::TempDir()) /
            (std::string(test->test_suite_name()) + "." + test->name() + "." +
             std::to_string(getpid()) + "." + name))
        .string();
}

// The WAV file that save_audio writes of `sound`.
inline std::string saved_by_save_audio(const std::vector<float>& sound) {
    const std::string path = temporary_path("save_audio.wav");
    save_audio(path, sound);
    std::string bytes = read_file(path);
    std::filesystem::remove(path);
    return bytes;
}

}  // namespace render_fixtures
