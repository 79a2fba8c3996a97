#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <scoretone/tonewright.h>
#include <unistd.h>


namespace road_fixtures {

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

}  // namespace road_fixtures
