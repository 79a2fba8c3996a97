/*
 * Reads scores while the global C++ locale groups digits, to show that neither number parsing nor
 * error messages follow that locale. A test first installs a separator, then reads through the
 * inherited fixture. TearDown puts the earlier locale back, so later tests do not run under the
 * grouping one.
 */
#include <locale>
#include <string>
#include <vector>

#include "score_file_test.h"

namespace {

// Groups digits in threes with `separator`, as many national locales do.
class GroupingNumpunct : public std::numpunct<char> {
public:
    explicit GroupingNumpunct(char separator) : separator_(separator) {}

protected:
    char do_thousands_sep() const override { return separator_; }
    char do_decimal_point() const override { return separator_ == '.' ? ',' : '.'; }
    std::string do_grouping() const override { return "\3"; }

private:
    char separator_;
};

// Runs each test under a global locale that groups digits, and puts the old one back.
class UnderAGroupingLocale : public ScoreFileTest {
protected:
    void TearDown() override {
        std::locale::global(previous_);
        ScoreFileTest::TearDown();
    }

    void install(char separator) {
        // The new locale owns the facet, whose reference count starts at 0, and deletes it with
        // its last copy.
        std::locale::global(std::locale(std::locale::classic(), new GroupingNumpunct(separator)));
    }

private:
    // Default construction copies the global locale, so this holds the old one even after several
    // installs.
    std::locale previous_;
};

TEST_F(UnderAGroupingLocale, NumbersStopAtTheSeparator) {
    for (const char separator : {',', '.'}) {
        SCOPED_TRACE(separator);
        install(separator);
        const std::string thousand = std::string("1") + separator + "000";
        parse("C 4 " + thousand + "\n");
        EXPECT_EQ(durations, std::vector<int>{1});
        // The height stops at 0 and no duration can start at the separator; read as grouped
        // digits, 0,004 would be a valid height of 4.
        EXPECT_EQ(error_parsing("C 0" + std::string(1, separator) + "004 2\n"),
                  format_error(1, "C 0" + std::string(1, separator) + "004 2"));
    }
}

TEST_F(UnderAGroupingLocale, MessagesPrintNumbersWithoutSeparators) {
    install(',');
    EXPECT_EQ(error_parsing("C 12345 1\n"), "Line 1: height 12345 out of range [0, 8]");
    EXPECT_EQ(error_parsing("C 4 -1234567\n"), "Line 1: duration must be positive, got -1234567");
    EXPECT_EQ(error_parsing(std::string(1233, '\n') + "X 4 1\n"), "Line 1234: unknown note \"X\"");
    EXPECT_EQ(error_parsing(std::string(1233, '\n') + "X\n"), format_error(1234, "X"));
}

}  // namespace
