#include <gtest/gtest.h>

#include <string>

#include "vocabulary/error_lines.h"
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
        {"Line 2: unknown note \"a", "Line 2: unknown note \"a\\x00...\""},  // what() ends at a NUL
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
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scoretone::printable(c.message), c.shown) << c.message;
    }
}

TEST(Printable, CutsLongTextQuotedFromTheScore) {
    const std::string line(1000000, 'x');
    const std::string shown =
        scoretone::printable("Line 7: expected \"<note> <height> <duration>\", got: \"" + line + "\"");
    EXPECT_EQ(shown, "Line 7: expected \"<note> <height> <duration>\", got: \"" +
                         std::string(scoretone::quoted_length, 'x') + "...\"");
    // A cut never splits a character, and a short quote stays whole.
    std::string sharp_signs;
    for (int i = 0; i < 100; ++i) {
        sharp_signs += "\xE2\x99\xAF";
    }
    const std::string sharps = scoretone::printable("Line 1: unknown note \"" + sharp_signs + "\"");
    EXPECT_EQ(sharps.size(), std::string("Line 1: unknown note \"").size() +
                                 3 * scoretone::quoted_length + 4);
}

TEST(LineOfError, ReadsTheLineOfTheReadersMessages) {
    EXPECT_EQ(scoretone::line_of_error("Line 12: height 9 out of range [0, 8]"), 12u);
    for (const char* other : {"parse_music_file: cannot open \"Line 3: x\"", "Line : x",
                              "Line 3 x", "Line 3", "Lines 3: x"}) {
        EXPECT_EQ(scoretone::line_of_error(other), std::nullopt) << other;
    }
}

}  // namespace
