#pragma once

#include <cstddef>
#include <string>

namespace scoretone {

// "Line 12: ", as the reader begins the message of an error or a warning on line 12.
std::string line_prefix(std::size_t line);

}  // namespace scoretone
