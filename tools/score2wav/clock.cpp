/*
 * Splits a count of seconds into hours, minutes and seconds by integer division and pads every
 * field after the first to two digits: 65 gives "1:05", 3725 gives "1:02:05".
 */
#include "clock.h"

#include <cstdio>

namespace score2wav {

std::string clock_time(std::uint64_t seconds) {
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

}  // namespace score2wav
