#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <scoretone/note.h>
#include <scoretone/staffreader.h>

#include "score_reading.h"

// Lets GoogleTest print a Note by its value.
inline void PrintTo(Note note, std::ostream* os) {
    *os << "Note(" << static_cast<int>(note) << ")";
}

// What the reading core gives for one score: the lists, the lines and the error.
struct CoreReading {
    std::vector<Note> notes;
    std::vector<int> heights;
    std::vector<int> durations;
    std::vector<std::int32_t> lines;
    score_reading::ReadError error;
};

template <class Read>
CoreReading read_with_core(Read read) {
    CoreReading reading;
    reading.error = read(score_reading::ScoreLists{reading.notes, reading.heights,
                                                   reading.durations, &reading.lines});
    return reading;
}

inline CoreReading core_reading_text(std::string_view text) {
    return read_with_core([&](const score_reading::ScoreLists& into) {
        return score_reading::read_text(text, into);
    });
}

// Writes score text into files under a temporary directory of its own, removed afterwards,
// and reads them with parse_music_file into the three lists it holds. Every reading is
// checked against the reading core, from the file and from its text in memory: the same
// lists, the same message, a line for every note.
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

    void parse_file(const std::string& path) {
        try {
            parse_music_file(path, notes, heights, durations);
        } catch (const std::runtime_error& error) {
            expect_core_agrees(path, error.what());
            throw;
        }
        expect_core_agrees(path, "");
    }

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
    // `message` is what parse_music_file threw reading `path`, or empty.
    void expect_core_agrees(const std::string& path, const std::string& message) const {
        const CoreReading from_file = read_with_core([&](const score_reading::ScoreLists& into) {
            return score_reading::read_file(path, into);
        });
        EXPECT_EQ(from_file.error.message, message);
        if (from_file.error.failure != score_reading::Failure::cannot_open) {
            expect_same_lists(from_file);
        }
        std::ifstream file(path, std::ios::binary);
        std::string text;
        char chunk[4096];
        while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
            text.append(chunk, static_cast<std::size_t>(file.gcount()));
        }
        if (file.bad() || from_file.error.failure == score_reading::Failure::cannot_open) {
            return;  // no text to read in memory
        }
        const CoreReading from_text = core_reading_text(text);
        if (!from_file.error || from_file.error.is_line_error()) {
            EXPECT_EQ(from_text.error.message, message);
            expect_same_lists(from_text);
            EXPECT_EQ(from_text.lines, from_file.lines);
        }
    }

    void expect_same_lists(const CoreReading& reading) const {
        EXPECT_EQ(reading.notes, notes);
        EXPECT_EQ(reading.heights, heights);
        EXPECT_EQ(reading.durations, durations);
        EXPECT_EQ(reading.lines.size(), notes.size());
    }

    std::filesystem::path dir_;
};

// The format error's message for line `number` whose text after comment removal is `text`.
inline std::string format_error(int number, const std::string& text) {
    return "Line " + std::to_string(number) + ": expected \"<note> <height> <duration>\", got: \"" +
           text + "\"";
}
