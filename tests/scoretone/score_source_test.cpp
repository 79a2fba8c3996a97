/*
 * Reads scores from text, files and a fifo, and checks that each note keeps the number of its line
 * and that errors name it. A Score comes from the read functions or from a ScoreSource, then goes
 * to checked_length, which turns durations into sample counts and takes the line for its message
 * from `lines`. Scores built by hand have no lines, so their messages name an index instead. The
 * tests that write a file use a name of their own in the temporary directory and remove it at the
 * end.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <scoretone/scoretone.h>

#include "rules/checks.h"
#include "input/score_reader.h"
#include "input/score_source.h"

namespace {

// A score with blank, comment, CR and sharp lines between its notes: notes on lines 1, 5, 6
// and 8.
const std::string mixed =
    "C 4 1\n\n  # comment\n\t\r\n \tC# 4 2 # sharp\nD 4 3\n#\nE 4 4";

// TempDir() ends in a separator, so the name is appended as it is.
std::string temporary_path(const char* name) {
    return ::testing::TempDir() + name;
}

void write_file(const std::string& path, const std::string& text) {
    // The stream is a temporary, flushed and closed at the end of this statement, so a reader sees
    // the whole text once the function returns. Binary mode keeps the CR of `mixed` as written.
    std::ofstream(path, std::ios::binary) << text;
}

TEST(ScoreText, ReadsAsTheSameFileWould) {
    const std::string path = temporary_path("mixed.txt");
    write_file(path, mixed);
    const scoretone::Score from_file = scoretone::read_score_file(path, path);
    const scoretone::Score from_text = scoretone::read_score_text(mixed);
    EXPECT_EQ(from_text.notes, from_file.notes);
    EXPECT_EQ(from_text.heights, from_file.heights);
    EXPECT_EQ(from_text.durations, from_file.durations);
    EXPECT_EQ(from_text.lines, from_file.lines);
    // Empty text is a score of no notes, not an error.
    EXPECT_EQ(scoretone::read_score_text("").notes.size(), 0u);
    std::remove(path.c_str());
}

TEST(ScoreText, LineErrorsNameTheScoreAndTheLine) {
    const std::string large(1 << 20, ' ');  // more than a pipe holds before the error
    const auto source = scoretone::ScoreSource::text("C 4 1\n# x\nH 4 1\n" + large, "song");
    try {
        source.read();
        FAIL() << "read";
    } catch (const scoretone::ScoreError& error) {
        EXPECT_STREQ(error.what(), "Line 3: unknown note \"H\"");
        EXPECT_EQ(error.source(), "song");
        EXPECT_EQ(error.line(), 3u);
    }
}

TEST(ScoreSource, GivesTheLineOfEveryNote) {
    EXPECT_EQ(scoretone::ScoreSource::text(mixed).read().lines,
              (std::vector<std::int32_t>{1, 5, 6, 8}));
    EXPECT_EQ(scoretone::ScoreSource::text("\n\n# only comments\n").read().lines,
              std::vector<std::int32_t>{});
    const std::string path = temporary_path("lines.txt");
    write_file(path, mixed);
    EXPECT_EQ(scoretone::ScoreSource::file(path).read().lines,
              (std::vector<std::int32_t>{1, 5, 6, 8}));
    std::remove(path.c_str());
}

TEST(ScoreSource, AnOverLongNoteFarIntoTheScoreIsNamedByItsLine) {
    std::string text;
    for (int line = 1; line <= 100000; ++line) {
        text += line % 2 == 0 ? "# rest\n" : "C 4 1\n";
    }
    text += "C 4 2000000000\nD 4 1\n";
    const std::string path = temporary_path("long.txt");
    write_file(path, text);
    for (const auto& source :
         {scoretone::ScoreSource::text(text, "song"), scoretone::ScoreSource::file(path)}) {
        // Reading succeeds, as 2000000000 still fits an int; only checked_length, which knows the
        // length of a unit, refuses it.
        const scoretone::Score score = source.read();
        ASSERT_EQ(score.lines.size(), 50002u);
        EXPECT_EQ(score.lines[49999], 99999);
        EXPECT_EQ(score.lines.back(), 100002);
        try {
            scoretone::checked_length(score, {1.0f, 1});
            FAIL() << "checked";
        } catch (const scoretone::ScoreError& error) {
            EXPECT_STREQ(error.what(),
                         "Line 100001: duration 2000000000 gives no valid sample count");
            EXPECT_EQ(error.line(), 100001u);
            EXPECT_EQ(error.source(), source.name());
        }
    }
    std::remove(path.c_str());
}

TEST(ScoreSource, ReadsAFifoOnceAndStillFindsTheLine) {
    const std::string path = temporary_path("score.fifo");
    // mkfifo fails on a path that exists, so what an earlier run left has to go first.
    std::remove(path.c_str());
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    // Opening a fifo for writing blocks until a reader opens it, so the writer needs a thread of
    // its own beside the open() below.
    std::thread writer([&] { write_file(path, "C 4 1\n\nD 4 100000000\n"); });
    const auto source = scoretone::ScoreSource::open(path);
    writer.join();
    // The writer is gone by now, and a second opening of the path would wait for another. The line
    // in the error therefore has to come from what this one read kept.
    const scoretone::Score score = source.read();
    try {
        scoretone::checked_length(score, {0.25f, 1});
        FAIL() << "checked";
    } catch (const scoretone::ScoreError& error) {
        EXPECT_STREQ(error.what(), "Line 3: duration 100000000 gives no valid sample count");
        EXPECT_EQ(error.source(), path);
    }
    std::remove(path.c_str());
}

TEST(ScoreSource, AFileThatCannotBeOpenedGivesTheReason) {
    const std::string missing = temporary_path("missing.txt");
    try {
        scoretone::ScoreSource::open(missing);
        FAIL() << "opened";
    } catch (const scoretone::FileError& error) {
        EXPECT_EQ(error.what(), "parse_music_file: cannot open \"" + missing + "\"");
        // what() has the prefix and no reason; explanation() drops the prefix and adds the
        // system's text for the errno.
        EXPECT_EQ(error.explanation(),
                  "cannot open \"" + missing + "\": No such file or directory");
    }
}

TEST(Checks, RefuseWhatNoWavFileHolds) {
    scoretone::Score score;
    score.notes = {Note::A, Note::A, Note::A};
    score.heights = {4, 4, 4};
    score.durations = {48695, 48695, 2};  // past 2^32 samples in all
    // Each note alone has a valid count, so this is TooLong and not a ScoreError. The first two
    // are the same note, yet both count: 2 x 2,147,449,472 + 88,200 = 4,294,987,144, against
    // 4,294,967,296 for 2^32.
    EXPECT_THROW(scoretone::checked_length(score, {1.0f, 1}), scoretone::TooLong);
    // A score without lines names the note by its index; the first note without a sample
    // count decides.
    const std::vector<std::pair<std::vector<int>, std::string>> cases = {
        {{1, 1, 100000000}, "durations[2]: duration 100000000 gives no valid sample count"},
        {{100000000, 1, 1}, "durations[0]: duration 100000000 gives no valid sample count"},
        {{1, 200000000, 100000000}, "durations[1]: duration 200000000 gives no valid sample count"},
    };
    for (const auto& [durations, message] : cases) {
        score.durations = durations;
        try {
            scoretone::checked_length(score, {1.0f, 1});
            ADD_FAILURE() << "checked: " << message;
        } catch (const scoretone::ScoreError& error) {
            EXPECT_EQ(error.what(), message);
            EXPECT_EQ(error.line(), std::nullopt);
        }
    }
}

TEST(Checks, AScoreBuiltByAProgramIsCheckedAsTheReaderChecksAFile) {
    // Gives the message of the refusal, or "" when the score passes.
    const auto problem = [](scoretone::Score score) -> std::string {
        try {
            scoretone::check_score(score);
        } catch (const std::invalid_argument& error) {
            return error.what();
        }
        return "";
    };
    // Both ends of the ranges pass: heights 0 and 8, durations 1 and the largest int. Whether a
    // duration gives a sample count is not asked here but in checked_length.
    const scoretone::Score good{{Note::C, Note::B}, {0, 8}, {1, 2147483647}};
    EXPECT_EQ(problem(good), "");
    scoretone::Score bad = good;
    bad.notes[1] = static_cast<Note>(12);
    EXPECT_EQ(problem(bad), "notes[1] is 12, must be 0 to 11");
    // Each case starts again from `good`, so that one fault at a time decides the message.
    bad = good;
    bad.heights[0] = -1;
    EXPECT_EQ(problem(bad), "heights[0] is -1, must be 0 to 8");
    bad = good;
    bad.durations[1] = 0;
    EXPECT_EQ(problem(bad), "durations[1] is 0, must be 1 or more");
    bad = good;
    bad.heights.pop_back();
    EXPECT_EQ(problem(bad), "notes, heights and durations must be of one length, got 2, 1 and 2");
    bad = good;
    bad.durations.pop_back();
    EXPECT_EQ(problem(bad), "notes, heights and durations must be of one length, got 2, 2 and 1");
}

}  // namespace
