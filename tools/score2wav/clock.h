#pragma once

#include <cstdint>
#include <string>

namespace score2wav {

// Whole seconds on a clock: "M:SS" under an hour, "H:MM:SS" from an hour on.
std::string clock_time(std::uint64_t seconds);

}  // namespace score2wav
