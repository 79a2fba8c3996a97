#include <string>
#include <vector>

#include "score_file_test.h"

namespace {

struct GoodLine {
    std::string text;
    Note note;
    int height;
    int duration;
};

struct BadLine {
    std::string text;
    std::string message;
};

using ScoreLines = ScoreFileTest;

TEST_F(ScoreLines, NoteLinesReadAsNameHeightAndDuration) {
    const std::vector<GoodLine> table = {
        {"C 4 1", Note::C, 4, 1},
        {"  D 3 2", Note::D, 3, 2},                    // blanks before the note
        {"E\t5\t\t3", Note::E, 5, 3},                  // tabs between fields
        {"\t \r\v\fG \v4\f 1", Note::G, 4, 1},         // every field blank
        {"A 0 1", Note::A, 0, 1},                      // lowest height
        {"B 8 2147483647", Note::B, 8, 2147483647},    // highest height and duration
        {"F +4 +1", Note::F, 4, 1},                    // plus signs
        {"F 04 0007", Note::F, 4, 7},                  // leading zeros
        {"F 0000000000000000000004 1", Note::F, 4, 1}, // more zeros than any int has digits
        {"A 4 2.5", Note::A, 4, 2},                    // the duration stops at the first non-digit
        {"A 4 3x", Note::A, 4, 3},
        {"A 4+2", Note::A, 4, 2},                      // the duration starts where the height stops
        {"A 4 2 1 0 extra words", Note::A, 4, 2},      // more than three fields
        {"A 4 2 # comment", Note::A, 4, 2},
        {"A 4 2# comment # with another #", Note::A, 4, 2},
        {"F# 3 2", Note::Fs, 3, 2},                    // a sharp name's "#" is no comment
        {"F# 3 2 # comment", Note::Fs, 3, 2},
        {"  C#\t3 2#", Note::Cs, 3, 2},
        {"D#\v1 1", Note::Ds, 1, 1},
        {"C 4 1\r", Note::C, 4, 1},                    // CR is a blank
        {"Cb 4 1", Note::B, 4, 1},
    };
    for (const GoodLine& line : table) {
        SCOPED_TRACE(testing::PrintToString(line.text));
        parse(line.text + "\n");
        EXPECT_EQ(notes, std::vector<Note>{line.note});
        EXPECT_EQ(heights, std::vector<int>{line.height});
        EXPECT_EQ(durations, std::vector<int>{line.duration});
    }
}

TEST_F(ScoreLines, BadLinesGiveTheFirstFailingCheck) {
    const std::vector<BadLine> table = {
        // Fields missing or unreadable: the message quotes the line without its comment.
        {"C", format_error(1, "C")},
        {"C 4", format_error(1, "C 4")},
        {"C 4 # no duration", format_error(1, "C 4 ")},
        {"C#", format_error(1, "C#")},                // a sharp name at the line's end keeps its "#"
        {"C 4.5 1", format_error(1, "C 4.5 1")},
        {"C 4 -", format_error(1, "C 4 -")},
        {"C + 1", format_error(1, "C + 1")},
        {"C 4 - 1", format_error(1, "C 4 - 1")},
        {"C x 1", format_error(1, "C x 1")},
        {"C 4#1", format_error(1, "C 4")},
        {"C#4 1", format_error(1, "C")},              // "C#4" is no sharp name: the comment cuts it
        {"F## 3 2", format_error(1, "F")},
        {"  E# 3 2", format_error(1, "  E")},         // nor are B# and E#
        {"B# 4 1", format_error(1, "B")},
        {"\f", format_error(1, "\f")},                // VT and FF do not make a line blank
        {"  \v  ", format_error(1, "  \v  ")},
        {" \f # comment", format_error(1, " \f ")},
        // Values beyond 32 bits are unreadable, not out of range.
        {"C 2147483648 1", format_error(1, "C 2147483648 1")},
        {"C -2147483649 1", format_error(1, "C -2147483649 1")},
        {"C -21474836480 1", format_error(1, "C -21474836480 1")},  // INT_MIN's digits and more
        {"C 99999999999999999999 1", format_error(1, "C 99999999999999999999 1")},
        {"C 4 2147483648", format_error(1, "C 4 2147483648")},
        // Height, then duration, then the name.
        {"C -1 1", "Line 1: height -1 out of range [0, 8]"},
        {"C 9 1", "Line 1: height 9 out of range [0, 8]"},
        {"C -2147483648 1", "Line 1: height -2147483648 out of range [0, 8]"},
        {"C +0009 1", "Line 1: height 9 out of range [0, 8]"},
        {"C 4 0", "Line 1: duration must be positive, got 0"},
        {"C 4 -3", "Line 1: duration must be positive, got -3"},
        {"C 4 -0", "Line 1: duration must be positive, got 0"},
        {"C 4 -2147483648", "Line 1: duration must be positive, got -2147483648"},
        {"H 9 1", "Line 1: height 9 out of range [0, 8]"},
        {"H 4 0", "Line 1: duration must be positive, got 0"},
        {"H 4 1", "Line 1: unknown note \"H\""},
        {"\tH 4 1", "Line 1: unknown note \"H\""},   // the blanks before it are no part of it
        {"C4 4 1", "Line 1: unknown note \"C4\""},    // a name against its height
        {"C4 1", format_error(1, "C4 1")},             // the fields are checked before the name
    };
    for (const BadLine& line : table) {
        SCOPED_TRACE(testing::PrintToString(line.text));
        EXPECT_EQ(error_parsing(line.text + "\n"), line.message);
    }
}

}  // namespace
