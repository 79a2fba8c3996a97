/*
 * Checks which note names are accepted and what error the others give, at two levels. The fixture
 * tests write score text to a file and read it back, so a name arrives as the first field of a
 * line. The ParseNote tests call the lookup directly, with names and line numbers that a score
 * file cannot produce.
 */
#include <string>
#include <vector>

#include "note_names.h"
#include "score_file_test.h"

namespace {

struct NamedNote {
    std::string name;
    Note note;
};

using NoteNames = ScoreFileTest;

TEST_F(NoteNames, EachOfTheNineteenNamesGivesItsPitchClass) {
    const std::vector<NamedNote> table = {
        {"C", Note::C},   {"C#", Note::Cs}, {"Db", Note::Cs}, {"D", Note::D},   {"D#", Note::Ds},
        {"Eb", Note::Ds}, {"E", Note::E},   {"Fb", Note::E},  {"F", Note::F},   {"F#", Note::Fs},
        {"Gb", Note::Fs}, {"G", Note::G},   {"G#", Note::Gs}, {"Ab", Note::Gs}, {"A", Note::A},
        {"A#", Note::As}, {"Bb", Note::As}, {"B", Note::B},   {"Cb", Note::B},
    };
    std::string score;
    std::vector<Note> expected;
    // All names go into one score, so a wrong mapping shows as a mismatch at its index in the
    // table.
    for (const NamedNote& entry : table) {
        score += entry.name + " 4 1\n";
        expected.push_back(entry.note);
    }
    parse(score);
    EXPECT_EQ(notes, expected);
    EXPECT_EQ(heights, std::vector<int>(table.size(), 4));
    EXPECT_EQ(durations, std::vector<int>(table.size(), 1));
}

TEST_F(NoteNames, TheNameNeverChangesTheHeight) {
    // Cb reads as B at the written height 4, not one lower, and Fb as E at 4.
    parse("Cb 4 1\nFb 4 2\n");
    EXPECT_EQ(notes, (std::vector<Note>{Note::B, Note::E}));
    EXPECT_EQ(heights, (std::vector<int>{4, 4}));
}

TEST_F(NoteNames, AnyOtherNameIsUnknownAndQuotedUnchanged) {
    // The last literal is split because C is a hex digit and would otherwise extend the escape
    // before it.
    const std::vector<std::string> unknown = {
        "c", "bb", "CB", "cB", "H", "Cbb", "Bbb", "Cs", "C\xA0", "\xEF\xBB\xBF" "C",
    };
    for (const std::string& name : unknown) {
        SCOPED_TRACE(testing::PrintToString(name));
        EXPECT_EQ(error_parsing(name + " 4 1\n"), "Line 1: unknown note \"" + name + "\"");
    }
}

TEST_F(NoteNames, TheUnknownNameErrorGivesTheLineItStandsOn) {
    EXPECT_EQ(error_parsing("C 4 1\n\n# rest\nD 4 1\nE 4 1\nX 4 1\n"),
              "Line 6: unknown note \"X\"");
}

// The message parse_note throws for `name` given as from line `line`.
std::string parse_note_error(const std::string& name, int line) {
    try {
        parse_note(name, line);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    // A call that does not throw fails here, and the empty result then fails the caller's
    // comparison as well.
    ADD_FAILURE() << "no error for " << testing::PrintToString(name);
    return {};
}

// Names that no score line can hand over: in a line, B# and E# start a comment and a
// blank ends the field. The lookup itself refuses them too.
TEST(ParseNote, RefusesNamesThatAreNotExactlyAKey) {
    for (const std::string name : {"B#", "E#", "C##", " C", "C ", "C\t", "", "Db\r"}) {
        SCOPED_TRACE(testing::PrintToString(name));
        EXPECT_EQ(parse_note_error(name, 3), "Line 3: unknown note \"" + name + "\"");
    }
}

TEST(ParseNote, PrintsTheLineNumberUnchanged) {
    EXPECT_EQ(parse_note_error("c", 0), "Line 0: unknown note \"c\"");
    EXPECT_EQ(parse_note_error("c", -7), "Line -7: unknown note \"c\"");
    EXPECT_EQ(parse_note_error("c", 2147483647), "Line 2147483647: unknown note \"c\"");
    // 2147483648 does not fit a 32-bit int, so the lowest value is written as a difference.
    EXPECT_EQ(parse_note_error("c", -2147483647 - 1), "Line -2147483648: unknown note \"c\"");
}

}  // namespace
