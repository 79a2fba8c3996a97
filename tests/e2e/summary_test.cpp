/*
 * Pins the exact text of summary_line and clock_text by comparing whole strings, so spacing,
 * padding and punctuation count as much as the numbers.
 */
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include <scoretone/score.h>

#include "summary.h"

namespace {

struct Case {
    std::size_t samples;
    const char* length;
};

TEST(SummaryLine, LengthUnderAMinuteInSecondsElseOnAClockToTheHundredth) {
    // Lengths follow from 44100 samples a second: 705600 / 44100 = 16 s. The clock form starts at
    // 59.995 * 44100 = 2645779.5 samples, so the two counts either side of it must differ in form.
    const Case cases[] = {
        {0, "0 s"},
        {705600, "16 s"},
        {463050, "10.5 s"},
        {2645779, "59.995 s"},        // 59.99499 s: 59.99 to the hundredth
        {2645780, "1:00.00"},         // 59.99501 s: a minute to the hundredth
        {2646441, "1:00.01"},
        {138683475, "52:24.75"},
        {158759779, "59:59.99"},      // 3599.99499 s
        {158759780, "1:00:00.00"},    // 3599.99501 s: an hour to the hundredth
        {2147483629, "13:31:35.77"},  // the most a WAV file holds
    };
    for (const Case& c : cases) {
        EXPECT_EQ(score2wav::summary_line("out.wav", 30, c.samples),
                  std::string("out.wav: 30 notes, ") + c.length)
            << c.samples << " samples";
    }
}

TEST(SummaryLine, OneNoteIsSingular) {
    EXPECT_EQ(score2wav::summary_line("standard output", 1, 22050),
              "standard output: 1 note, 0.5 s");
}

TEST(SummaryLine, TheNameIsEscapedAsInErrors) {
    // Bytes 0x1B and 0xFF become a backslash, x and two uppercase hex digits; the printable "[31m"
    // stays.
    EXPECT_EQ(score2wav::summary_line("o\x1b[31mut\xff.wav", 1, 22050),
              "o\\x1B[31mut\\xFF.wav: 1 note, 0.5 s");
}

TEST(ClockTime, MinutesAndSecondsUnderAnHourThenHoursToo) {
    // 3723 = 3600 + 2 * 60 + 3; minutes are padded to two digits only after an hour.
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0:00"}, {59, "0:59"}, {61, "1:01"}, {3599, "59:59"},
        {3600, "1:00:00"}, {3723, "1:02:03"}, {36000 + 59, "10:00:59"},
    };
    for (const auto& [seconds, shown] : cases) {
        EXPECT_EQ(scoretone::clock_text(seconds), shown) << seconds << " s";
    }
}

}  // namespace
