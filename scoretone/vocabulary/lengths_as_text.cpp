/*
 * Words a note count and a sound's length, as seconds below a minute and as a clock time from
 * there on. length_text() rounds once to hundredths and takes both the whole seconds and the
 * fraction from that number, so the two cannot disagree.
 */
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

#include <scoretone/score.h>

#include <wav_format.h>

namespace scoretone {

// The leading part is not padded: 65 gives "1:05" and 3725 gives "1:02:05".
std::string clock_text(std::uint64_t seconds) {
    const auto hours = static_cast<unsigned long long>(seconds / 3600);
    const auto minutes = static_cast<unsigned long long>(seconds / 60 % 60);
    const auto rest = static_cast<unsigned long long>(seconds % 60);
    char text[48];
    if (hours == 0) {
        std::snprintf(text, sizeof text, "%llu:%02llu", minutes, rest);
    } else {
        std::snprintf(text, sizeof text, "%llu:%02llu:%02llu", hours, minutes, rest);
    }
    return text;
}

namespace {

constexpr std::uint64_t minute = 60 * 100;  // in hundredths of a second

std::string length_text(std::uint64_t samples) {
    const auto rate = static_cast<std::uint64_t>(wav_format::sample_rate);
    // Adding half the rate rounds to the nearest hundredth. At 44100 samples per second, 2645956
    // samples give 6000, a full minute.
    const std::uint64_t hundredths = (samples * 100 + rate / 2) / rate;
    // Which form follows the rounded length, so that 59.999 s is "1:00.00", never "60 s".
    if (hundredths < minute) {
        // The stream's default format drops trailing zeros, as in "0.5 s".
        std::ostringstream text;
        text << static_cast<double>(samples) / static_cast<double>(wav_format::sample_rate)
             << " s";
        return text.str();
    }
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%02u", static_cast<unsigned>(hundredths % 100));
    return clock_text(hundredths / 100) + fraction;
}

}  // namespace

std::string summary_text(std::size_t notes, std::uint64_t samples) {
    return std::to_string(notes) + (notes == 1 ? " note, " : " notes, ") + length_text(samples);
}

}  // namespace scoretone
