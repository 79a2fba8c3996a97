#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <scoretone/note.h>
#include <scoretone/staffreader.h>

// Lets GoogleTest print a Note by its value.
inline void PrintTo(Note note, std::ostream* os) {
    *os << "Note(" << static_cast<int>(note) << ")";
}

// Writes score text into files under a temporary directory of its own, removed afterwards,
// and reads them with parse_music_file into the three lists it holds.
class ScoreFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "staffreader-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }

    void TearDown() override { std::filesystem::remove_all(dir_); }

    const std::filesystem::path& dir() const { return dir_; }

    // Writes `text` byte for byte into a file called `name` and returns its path.
    std::string write(const std::string& text, const std::string& name = "score.txt") const {
        const std::filesystem::path path = dir_ / name;
        std::ofstream out(path, std::ios::binary);
        out << text;
        out.close();
        EXPECT_TRUE(out) << "could not write " << path;
        return path.string();
    }

    void parse_file(const std::string& path) { parse_music_file(path, notes, heights, durations); }

    void parse(const std::string& text) { parse_file(write(text)); }

    // The message of the std::runtime_error that reading `path` throws.
    std::string error_reading(const std::string& path) {
        try {
            parse_file(path);
        } catch (const std::runtime_error& error) {
            return error.what();
        }
        ADD_FAILURE() << "no error reading " << path;
        return {};
    }

    std::string error_parsing(const std::string& text) { return error_reading(write(text)); }

    // Gives the lists entries that a call must either keep or clear.
    void fill_lists() {
        notes = {Note::G, Note::A};
        heights = {7, 7};
        durations = {99, 98};
    }

    void expect_filled_lists() const {
        EXPECT_EQ(notes, (std::vector<Note>{Note::G, Note::A}));
        EXPECT_EQ(heights, (std::vector<int>{7, 7}));
        EXPECT_EQ(durations, (std::vector<int>{99, 98}));
    }

    void expect_empty_lists() const {
        EXPECT_TRUE(notes.empty());
        EXPECT_TRUE(heights.empty());
        EXPECT_TRUE(durations.empty());
    }

    std::vector<Note> notes;
    std::vector<int> heights;
    std::vector<int> durations;

private:
    std::filesystem::path dir_;
};

// The format error's message for line `number` whose text after comment removal is `text`.
inline std::string format_error(int number, const std::string& text) {
    return "Line " + std::to_string(number) + ": expected \"<note> <height> <duration>\", got: \"" +
           text + "\"";
}
