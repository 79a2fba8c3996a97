#pragma once

#include <csignal>

namespace scoretone {

// The signals that end a conversion, held while a temporary is made or renamed.
inline constexpr int ending_signal_numbers[] = {SIGINT, SIGTERM, SIGHUP};

}  // namespace scoretone
