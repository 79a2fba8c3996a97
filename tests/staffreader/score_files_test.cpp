/*
 * Covers how whole files are read: line endings, line counting, what the lists hold after success
 * or failure, and lines or files of great size. Tests pass text to the fixture, which writes it to
 * a file, reads that into its three lists and compares the outcome with the reading core. Many
 * tests fill the lists beforehand, so that stale entries reveal whether a call cleared or kept
 * them.
 */
#include <string>
#include <vector>

#include "score_file_test.h"

namespace {

using ScoreFiles = ScoreFileTest;

TEST_F(ScoreFiles, AnEmptyFileEmptiesTheLists) {
    fill_lists();
    parse("");
    expect_empty_lists();
}

TEST_F(ScoreFiles, AFileOfCommentsAndBlankLinesEmptiesTheLists) {
    fill_lists();
    // The last line is a lone tab without a line feed, so a blank line at the end of the file is
    // covered too.
    parse("# title\n\n   \t\r\n#C 4 1\n   # C 4 1\n\r\n\t");
    expect_empty_lists();
}

TEST_F(ScoreFiles, NotesComeInFileOrderAndTheFinalLineNeedsNoLineFeed) {
    fill_lists();
    parse("# tune\nE 4 2\n\nD# 4 1 # sharp\nC 5 3");
    EXPECT_EQ(notes, (std::vector<Note>{Note::E, Note::Ds, Note::C}));
    EXPECT_EQ(heights, (std::vector<int>{4, 4, 5}));
    EXPECT_EQ(durations, (std::vector<int>{2, 1, 3}));
}

TEST_F(ScoreFiles, CrLfLinesReadLikeLfLines) {
    const std::string lf = "# tune\nE 4 2\n\nF# 3 2 # sharp\n   \nBb 1 8\n";
    std::string crlf;
    for (const char c : lf) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    parse(lf);
    // Copies are needed because the second parse overwrites the fixture's lists.
    const std::vector<Note> lf_notes = notes;
    const std::vector<int> lf_heights = heights;
    const std::vector<int> lf_durations = durations;
    // Stops here if the LF text gave no notes, since two empty readings would compare equal below.
    ASSERT_EQ(lf_notes.size(), 3u);

    parse(crlf);
    EXPECT_EQ(notes, lf_notes);
    EXPECT_EQ(heights, lf_heights);
    EXPECT_EQ(durations, lf_durations);
}

TEST_F(ScoreFiles, AFormatErrorInACrLfFileQuotesTheCarriageReturn) {
    // The CR before the LF belongs to the line and is quoted; in the second text it falls inside
    // the comment and is cut with it, leaving the blank before the #.
    EXPECT_EQ(error_parsing("C 4 1\r\nD 5\r\n"), format_error(2, "D 5\r"));
    EXPECT_EQ(error_parsing("C 4 1\r\nD 5 # rest\r\n"), format_error(2, "D 5 "));
}

TEST_F(ScoreFiles, OnlyLineFeedsEndLines) {
    // A lone CR ends nothing, so the two notes form one line whose extra fields are ignored.
    parse("C 4 1\rD 5 2\n");
    EXPECT_EQ(notes, std::vector<Note>{Note::C});
    EXPECT_EQ(durations, std::vector<int>{1});
}

TEST_F(ScoreFiles, LinesAreCountedWithBlankAndCommentLines) {
    EXPECT_EQ(error_parsing("\n# comment\n   \nC 4 1\nC 4\n"), format_error(5, "C 4"));
    EXPECT_EQ(error_parsing("\r\n#\r\n\r\nC 4 1\r\nC 9 1\r\n"),
              "Line 5: height 9 out of range [0, 8]");
}

TEST_F(ScoreFiles, AfterALineErrorTheListsHoldEveryEarlierNoteLineAndNothingOfIt) {
    const std::string six_note_lines = "C 4 1\nD 4 2\n# comment\nE 4 3\n\nF 4 4\nG 4 5\nA 4 6\n";
    // One line for each kind of failure: missing field, height, duration, name, and a form feed,
    // which does not count as a blank line.
    const std::vector<std::string> failing_lines = {"B 4", "B 9 1", "B 4 0", "H 4 1", "\f"};
    for (const std::string& failing : failing_lines) {
        SCOPED_TRACE(testing::PrintToString(failing));
        fill_lists();
        // The good line after the failing one must not be read, so its duration 7 must not appear
        // in the lists.
        EXPECT_THROW(parse(six_note_lines + failing + "\nB 4 7\n"), std::runtime_error);
        EXPECT_EQ(notes, (std::vector<Note>{Note::C, Note::D, Note::E, Note::F, Note::G, Note::A}));
        EXPECT_EQ(heights, std::vector<int>(6, 4));
        EXPECT_EQ(durations, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    }
}

TEST_F(ScoreFiles, AMissingFileOrAnEmptyPathCannotBeOpenedAndLeavesTheListsAlone) {
    const std::string missing = (dir() / "no such score.txt").string();
    // A file that cannot be opened must leave these entries untouched, whereas an error while
    // reading clears them.
    fill_lists();
    EXPECT_EQ(error_reading(missing), "parse_music_file: cannot open \"" + missing + "\"");
    expect_filled_lists();
    EXPECT_EQ(error_reading(""), "parse_music_file: cannot open \"\"");
    expect_filled_lists();
}

TEST_F(ScoreFiles, ADirectoryIsAnIoError) {
    const std::string path = dir().string();
    fill_lists();
    // The directory can be opened but not read, so the message differs from that for a missing
    // file and the old entries are gone.
    EXPECT_EQ(error_reading(path), "parse_music_file: I/O error reading \"" + path + "\"");
    expect_empty_lists();
}

// Lines of many lengths, so that the file's reads end inside lines, on LFs and between
// a CR and its LF; the score must read the same whatever the read sizes are.
TEST_F(ScoreFiles, AnyLineLengthAndFileSizeReadsAlike) {
    const std::vector<std::string> names = {"C", "F#", "Bb", "G#", "Eb"};
    // Parallel to names: the same index gives a name and its expected pitch class.
    const std::vector<Note> pitch_classes = {Note::C, Note::Fs, Note::As, Note::Gs, Note::Ds};
    std::string score;
    std::vector<Note> expected_notes;
    std::vector<int> expected_heights;
    std::vector<int> expected_durations;
    const int line_count = 60000;
    for (int i = 0; i < line_count; ++i) {
        // For example, i = 6 gives six blanks, "F# 6 7", six tabs, the comment and CR LF. Heights
        // stay within 0 to 8 and durations start at 1, so no line is an error.
        score += std::string(static_cast<std::size_t>(i % 23), ' ') + names[i % 5] + " " +
                 std::to_string(i % 9) + " " + std::to_string(i + 1) +
                 std::string(static_cast<std::size_t>(i % 7), '\t') +
                 (i % 3 == 0 ? "# comment" : "") + (i % 2 == 0 ? "\r\n" : "\n");
        expected_notes.push_back(pitch_classes[i % 5]);
        expected_heights.push_back(i % 9);
        expected_durations.push_back(i + 1);
    }
    // Makes sure the score exceeds 1 MiB, so that the file is large enough for the test to mean
    // something.
    ASSERT_GT(score.size(), std::size_t{1} << 20);
    parse(score);
    EXPECT_EQ(notes, expected_notes);
    EXPECT_EQ(heights, expected_heights);
    EXPECT_EQ(durations, expected_durations);

    const std::string last = "  E 4";
    EXPECT_EQ(error_parsing(score + "\n" + last), format_error(line_count + 2, last));
}

TEST_F(ScoreFiles, ALineLongerThanAnyReadIsStillOneLine) {
    const std::string padding(300000, ' ');
    // The second line is over 900000 characters long, yet it yields one note, and the following
    // line is still read from its start.
    parse("C 4 1\n" + padding + "D" + padding + "5" + padding + "2\nE 6 3");
    EXPECT_EQ(notes, (std::vector<Note>{Note::C, Note::D, Note::E}));
    EXPECT_EQ(heights, (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(durations, (std::vector<int>{1, 2, 3}));

    const std::string long_line = "D" + padding + "5" + padding + "#" + padding + "2";
    // The comment hides the 2, so the duration is missing and the message quotes all 600002
    // characters before the #.
    EXPECT_EQ(error_parsing("C 4 1\n" + long_line + "\n"),
              format_error(2, "D" + padding + "5" + padding));
}

}  // namespace
