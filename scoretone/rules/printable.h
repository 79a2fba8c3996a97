#pragma once

#include <string>

namespace scoretone {

// A message made fit for a terminal or a page: every byte that is not part of a printable
// UTF-8 character (control characters such as ESC, NUL, tab and CR, malformed sequences, a
// byte-order mark) is shown as \xNN, and in a line error the text quoted from the score
// is cut to quoted_length characters, the rest shown as "..." (a quote that a NUL byte of
// the score ended early shows as \x00...).
std::string printable(const std::string& message);

constexpr std::size_t quoted_length = 80;

}  // namespace scoretone
