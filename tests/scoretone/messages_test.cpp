/*
 * Reads scores that break a rule and compares both parts of the resulting ScoreError, the reader's
 * message and the separate hint. It then reads scores that parse with text left over and compares
 * the warnings. The hint cases share one table and one loop, so a new slip needs just a new row.
 * Warnings take another path: parse_score returns normally and the Score carries them beside its
 * notes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <scoretone/scoretone.h>

namespace {

struct HintCase {
    // A std::string so that a score can hold NUL bytes; such rows pass an explicit length, since a
    // plain literal would end at its first NUL.
    std::string score;
    std::string message;  // the reader's, unchanged
    std::string hint;
};

TEST(Hints, FollowTheReadersMessages) {
    // Stops before the quoted text, which the rows add themselves because it varies: for "E# 4 2"
    // it is just "E", the part before the comment sign.
    const std::string format = "expected \"<note> <height> <duration>\", got: ";
    const std::string too_large = " is too large: numbers are 32-bit, at most 2147483647";
    const std::string lower = "note names are upper case: write ";
    const std::vector<HintCase> cases = {
        {"C 4 1\nE# 4 2\n", "Line 2: " + format + "\"E\"",
         "E# is no note name, since its \"#\" begins a comment: write F"},
        {"B# 4 2 # high\n", "Line 1: " + format + "\"B\"",
         "B# is no note name, since its \"#\" begins a comment: write C"},
        {"a 4 1\n", "Line 1: unknown note \"a\"", lower + "A"},  // the letters' ends
        {"g 4 1\n", "Line 1: unknown note \"g\"", lower + "G"},
        {"db 4 1\n", "Line 1: unknown note \"db\"", lower + "Db"},
        {"  f# 4 1\n", "Line 1: " + format + "\"  f\"", lower + "F#"},
        {"\tc# 4 1\n", "Line 1: " + format + "\"\tc\"", lower + "C#"},
        {"\xEF\xBB\xBF" "C 4 1\n", "Line 1: unknown note \"\xEF\xBB\xBF" "C\"",
         "the file begins with a UTF-8 byte-order mark (EF BB BF): save the score without it"},
        {std::string("\xFF\xFE" "C\0 \0" "4\0 \0" "1\0\n\0", 14),
         "Line 1: " + format + "\"\xFF\xFE" "C",  // as far as what() reads: to the first NUL
         "the file looks like UTF-16: scores are UTF-8 or ASCII text"},
        {std::string("C 4 1\n\0" "D\0 \0" "4\0", 11), "Line 2: " + format + "\"",
         "the file looks like UTF-16: scores are UTF-8 or ASCII text"},
        // Big-endian, from an empty line: the mark and one zero byte are all of line 1.
        {std::string("\xFE\xFF\0\n\0" "C\0 \0" "4\0 \0" "1\0\n", 16),
         "Line 1: " + format + "\"\xFE\xFF",
         "the file looks like UTF-16: scores are UTF-8 or ASCII text"},
        {"E\xC2\xA0" "4 2\n", "Line 1: " + format + "\"E\xC2\xA0" "4 2\"",
         "a no-break space (U+00A0) stands where a blank was meant: type a plain space"},
        {"C 4 99999999999\n", "Line 1: " + format + "\"C 4 99999999999\"", "the duration" + too_large},
        {"C -99999999999 1\n", "Line 1: " + format + "\"C -99999999999 1\"", "the height" + too_large},
        // No slip to name: no hint.
        {"E\n", "Line 1: " + format + "\"E\"", ""},
        {"C 4\n", "Line 1: " + format + "\"C 4\"", ""},
        {"H 4 1\n", "Line 1: unknown note \"H\"", ""},
        {"h 4 1\n", "Line 1: unknown note \"h\"", ""},  // past the letters' end
        {"C#\n", "Line 1: " + format + "\"C#\"", ""},     // the line quoted whole
        {"C 4 1\n\xEF\xBB\xBF" "D 4 1\n", "Line 2: unknown note \"\xEF\xBB\xBF" "D\"", ""},  // no file begins there
        {std::string("C\0 4 1\n", 7), "Line 1: unknown note \"C", ""},
        {"C 9 1\n", "Line 1: height 9 out of range [0, 8]", ""},
    };
    for (const HintCase& c : cases) {
        SCOPED_TRACE(c.score);
        try {
            scoretone::parse_score(c.score);
            ADD_FAILURE() << "read";
        } catch (const scoretone::ScoreError& error) {
            // Building the string from what() stops at the first NUL, so rows whose quoted text
            // holds one expect a message without a closing quote.
            EXPECT_EQ(std::string(error.what()), c.message);
            // Compared for rows without a hint too: they fail if the reader names a slip where
            // there is none to name.
            EXPECT_EQ(error.hint(), c.hint);
        }
    }
}

// Keeps the order of score.warnings, so the tests below also fix the order in which warnings are
// reported.
std::vector<std::string> warning_messages(const scoretone::Score& score) {
    std::vector<std::string> messages;
    for (const scoretone::Warning& warning : score.warnings) {
        messages.push_back(scoretone::warning_message(warning));
    }
    return messages;
}

TEST(Warnings, NameTheTextThatFollowsADuration) {
    const scoretone::Score score = scoretone::parse_score(
        "C 4 2\nD 4 1.5\nF 4 2x\n\nF 4 2 3 # comment\nG 4 1 \t\r\nA 4 1# x\nB 4 1 C 2");
    // All seven notes are kept: a warning drops the extra text, not the note before it.
    EXPECT_EQ(score.durations, (std::vector<std::int32_t>{2, 1, 2, 2, 1, 1, 1}));
    EXPECT_EQ(warning_messages(score), (std::vector<std::string>{
                                           "Line 2: \".5\" after the duration is ignored",
                                           "Line 3: \"x\" after the duration is ignored",
                                           "Line 5: \"3\" after the duration is ignored",
                                           "Line 8: \"C 2\" after the duration is ignored",
                                       }));
    EXPECT_TRUE(scoretone::parse_score("C 4 1\r\nD 4 2 # x\n").warnings.empty());
}

TEST(Warnings, LeaveOutTheBlanksAroundTheIgnoredText) {
    // Every line of a CR LF score ends in a CR, which is a blank like the tab before it.
    const scoretone::Score score =
        scoretone::parse_score("C 4 1.5\r\nD 4 2 \tx\ty\t\r\nE 4 1 z \v\f# comment\r\n");
    // Blanks go from the ends alone: the tab between x and y stays in the quote.
    EXPECT_EQ(warning_messages(score), (std::vector<std::string>{
                                           "Line 1: \".5\" after the duration is ignored",
                                           "Line 2: \"x\ty\" after the duration is ignored",
                                           "Line 3: \"z\" after the duration is ignored",
                                       }));
}

}  // namespace
