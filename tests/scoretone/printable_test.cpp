#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include <scoretone/errors.h>

#include "input/score_reader.h"

#include "rules/printable.h"

namespace {

TEST(Printable, EscapesWhatATerminalWouldActOn) {
    struct Case {
        std::string message;
        std::string shown;
    };
    const Case cases[] = {
        {"Line 3: unknown note \"H\"", "Line 3: unknown note \"H\""},
        {"Line 1: unknown note \"\xEF\xBB\xBF" "C\"", "Line 1: unknown note \"\\xEF\\xBB\\xBFC\""},
        {"Line 2: unknown note \"\x1B[31mC\"", "Line 2: unknown note \"\\x1B[31mC\""},
        {std::string("Line 2: unknown note \"a\0b\"", 26), "Line 2: unknown note \"a\\x00b\""},
        {"Line 4: expected \"<note> <height> <duration>\", got: \"C 4\r\"",
         "Line 4: expected \"<note> <height> <duration>\", got: \"C 4\\x0D\""},
        {"cannot open \"caf\xC3\xA9 \xE2\x99\xAF.txt\"", "cannot open \"caf\xC3\xA9 \xE2\x99\xAF.txt\""},
        {"cannot open \"\xFF\xC3(\xC2\x85\xED\xA0\x80.txt\"",
         "cannot open \"\\xFF\\xC3(\\xC2\\x85\\xED\\xA0\\x80.txt\""},
        {"tab\there", "tab\\x09here"},
        {"del\x7F", "del\\x7F"},
        // C1 controls are escaped byte by byte; the no-break space after them is text.
        {"c1 \xC2\x80 \xC2\x9F", "c1 \\xC2\\x80 \\xC2\\x9F"},
        {"nbsp \xC2\xA0", "nbsp \xC2\xA0"},
        // What is no UTF-8 character is escaped byte by byte: overlong forms, a surrogate,
        // a code past U+10FFFF, a character cut short by the end.
        {"overlong \xC0\xAF \xE0\x9F\xBF \xF0\x8F\xBF\xBF",
         "overlong \\xC0\\xAF \\xE0\\x9F\\xBF \\xF0\\x8F\\xBF\\xBF"},
        {"\xED\xBF\xBF \xF4\x90\x80\x80 \xF0\x9F\x8E\xB5",
         "\\xED\\xBF\\xBF \\xF4\\x90\\x80\\x80 \xF0\x9F\x8E\xB5"},
        {"cut \xE2\x99", "cut \\xE2\\x99"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scoretone::printable(c.message), c.shown) << c.message;
    }
}

// The score error of reading `text`, as the reader reports it.
scoretone::ScoreError error_of(const std::string& text, const std::string& name = "") {
    try {
        scoretone::read_score_text(text, name);
    } catch (const scoretone::ScoreError& error) {
        return error;
    }
    throw std::logic_error("read");
}

TEST(Printable, CutsOnlyTheTextQuotedFromTheScore) {
    const std::string line(1000000, 'x');
    EXPECT_EQ(scoretone::printable(error_of("C 4 1\n" + line + "\n", "song.txt")),
              "song.txt: Line 2: expected \"<note> <height> <duration>\", got: \"" +
                  std::string(scoretone::quoted_length, 'x') + "...\"");
    // A cut never splits a character, and a short quote stays whole.
    std::string sharp_signs;
    for (int i = 0; i < 100; ++i) {
        sharp_signs += "\xE2\x99\xAF";
    }
    const std::string sharps = scoretone::printable(error_of(sharp_signs + " 4 1\n"));
    EXPECT_EQ(sharps, "Line 1: unknown note \"" +
                          sharp_signs.substr(0, 3 * scoretone::quoted_length) + "...\"");
    // A NUL byte of the score is shown where it stands, though what() ends at it; a source
    // long and odd is never cut, only escaped.
    const scoretone::ScoreError nul = error_of(std::string("C\0D 4 1\n", 9));
    EXPECT_STREQ(nul.what(), "Line 1: unknown note \"C");
    EXPECT_EQ(scoretone::printable(nul), "Line 1: unknown note \"C\\x00D\"");
    const std::string folder(200, 'f');
    EXPECT_EQ(scoretone::printable(error_of("H 4 1\n", folder + "/\x1B.txt")),
              folder + "/\\x1B.txt: Line 1: unknown note \"H\"");
    // A message that quotes nothing is escaped whole.
    EXPECT_EQ(scoretone::printable(scoretone::ScoreError("durations[0]: \t", "", std::nullopt)),
              "durations[0]: \\x09");
}

TEST(Printable, WordsAWarningAsAnError) {
    EXPECT_EQ(scoretone::printable(scoretone::Warning{2, ".5"}, "song.txt"),
              "song.txt: Line 2: \".5\" after the duration is ignored");
    EXPECT_EQ(scoretone::printable(scoretone::Warning{12, "\x1B" + std::string(1000, 'x')}, ""),
              "Line 12: \"\\x1B" + std::string(scoretone::quoted_length - 1, 'x') +
                  "...\" after the duration is ignored");
}

}  // namespace
