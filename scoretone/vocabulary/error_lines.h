#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace scoretone {

// The line N of a message "Line N: ...", as the reader begins its line errors.
std::optional<std::size_t> line_of_error(const std::string& message);

}  // namespace scoretone
