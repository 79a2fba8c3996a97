#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "score_file_test.h"

namespace {

using score_reading::Failure;
constexpr std::size_t unread = score_reading::FieldEnds::unread;

struct FailingLine {
    std::string text;
    Failure failure;
    std::string quoted;
    int height;
    int duration;
    score_reading::FieldEnds ends;
};

TEST(ScoreReading, ALineErrorTellsWhereEachFieldEnded) {
    const std::vector<FailingLine> table = {
        {"C 4", Failure::format, "C 4", 0, 0, {1, 3, unread, unread}},
        {"C 4 # no duration", Failure::format, "C 4 ", 0, 0, {1, 3, unread, unread}},
        {"  E# 3 2", Failure::format, "  E", 0, 0, {3, unread, unread, unread}},
        {"C#", Failure::format, "C#", 0, 0, {2, unread, unread, unread}},
        {" \f ", Failure::format, " \f ", 0, 0, {unread, unread, unread, unread}},
        // A no-break space is no blank: it joins the height to the note field.
        {"C\xC2\xA0" "4 1", Failure::format, "C\xC2\xA0" "4 1", 0, 0, {4, 6, unread, unread}},
        {"C 9 1", Failure::height, "", 9, 1, {1, 3, 5, 5}},
        {"C 4 0\t# rest", Failure::duration, "", 4, 0, {1, 3, 5, 6}},
        {"  Cbb +4 1.5 words", Failure::unknown_note, "Cbb", 4, 1, {5, 8, 10, 10}},
        {"E#\t4 1", Failure::format, "E", 0, 0, {1, unread, unread, unread}},
        {"H 4 1 x", Failure::unknown_note, "H", 4, 1, {1, 3, 5, 6}},
    };
    for (const FailingLine& line : table) {
        for (const std::string& after : {std::string("\nC 4 1\n"), std::string()}) {
            SCOPED_TRACE(testing::PrintToString(line.text + after));
            const CoreReading reading = core_reading_text("C 4 1\n\n" + line.text + after);
            const score_reading::ReadError& error = reading.error;
            EXPECT_EQ(error.failure, line.failure);
            EXPECT_EQ(error.line, 3);
            EXPECT_EQ(error.quoted(), line.quoted);
            EXPECT_EQ(error.height, line.height);
            EXPECT_EQ(error.duration, line.duration);
            EXPECT_EQ(error.ends.note, line.ends.note);
            EXPECT_EQ(error.ends.height, line.ends.height);
            EXPECT_EQ(error.ends.duration, line.ends.duration);
            EXPECT_EQ(error.ends.rest, line.ends.rest);
            EXPECT_EQ(reading.lines, std::vector<std::int32_t>{1});
        }
    }
}

TEST(ScoreReading, FileErrorsAreNoLineErrors) {
    const CoreReading reading = read_with_core([](const score_reading::ScoreLists& into) {
        return score_reading::read_file("/no such folder/score.txt", into);
    });
    EXPECT_EQ(reading.error.failure, Failure::cannot_open);
    EXPECT_FALSE(reading.error.is_line_error());
    EXPECT_EQ(reading.error.quoted(), "");
}

// Draws random scores from pieces that meet every rule of the reader: names good and bad,
// numbers in and out of range, every blank, comments, a no-break space, CR and a missing
// final LF. A fixed seed gives every run the same scores.
class RandomScores {
public:
    std::string next() {
        static const char* const pieces[] = {
            "C",  "F#", "Bb", "Cb", "E#", "H",   "c",  "Cbb", "0",  "4", "8", "9",   "-1",
            "+3", "04", "1",  "16", "0",  "2.5", "3x", "-",   "2147483648", "99999999999",
            " ",  " ",  " ",  "\t", "\v", "\f",  "\r", "#",   "# x", "\xC2\xA0",
        };
        std::string text;
        const std::uint32_t lines = roll(12);
        for (std::uint32_t line = 0; line < lines; ++line) {
            if (roll(3) == 0) {
                const std::uint32_t count = roll(8);
                for (std::uint32_t i = 0; i < count; ++i) {
                    text += pieces[roll(sizeof pieces / sizeof *pieces)];
                }
            } else {  // mostly a note line, now and then with a fault
                text += std::string(roll(3), ' ') + pieces[roll(8)] + " " + pieces[8 + roll(6)] +
                        " " + pieces[14 + roll(6)] + (roll(4) == 0 ? " # x" : "");
            }
            if (line + 1 < lines || roll(2) == 0) {
                text += "\n";
            }
        }
        return text;
    }

private:
    std::uint32_t roll(std::uint32_t sides) {
        state_ = state_ * 6364136223846793005u + 1442695040888963407u;
        return static_cast<std::uint32_t>(state_ >> 33) % sides;
    }

    std::uint64_t state_ = 7;
};

// Line `number` of `text`, counted from 1.
std::string line_of(const std::string& text, std::int32_t number) {
    std::istringstream lines(text);
    std::string line;
    for (std::int32_t i = 0; i < number; ++i) {
        std::getline(lines, line);
    }
    return line;
}

using ScoreReadingFiles = ScoreFileTest;

// The fixture checks the core against parse_music_file on every score; each note's line
// is checked here, as the line that alone reads as that note.
TEST_F(ScoreReadingFiles, RandomScoresReadAlikeAndEachNoteKnowsItsLine) {
    RandomScores scores;
    int read_whole = 0;
    for (int i = 0; i < 400; ++i) {
        const std::string text = scores.next();
        SCOPED_TRACE(testing::PrintToString(text));
        try {
            parse(text);
            ++read_whole;
        } catch (const std::runtime_error&) {
        }
        const CoreReading reading = core_reading_text(text);
        for (std::size_t note = 0; note < reading.lines.size(); ++note) {
            const CoreReading alone = core_reading_text(line_of(text, reading.lines[note]));
            EXPECT_EQ(alone.notes, std::vector<Note>{reading.notes[note]}) << note;
            EXPECT_EQ(alone.durations, std::vector<int>{reading.durations[note]}) << note;
        }
    }
    EXPECT_GT(read_whole, 40);  // the draw reaches both ends
    EXPECT_LT(read_whole, 360);
}

}  // namespace
