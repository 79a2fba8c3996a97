#pragma once

#include <cstdint>
#include <string>

namespace scoretone {

// The words of a warning of the text the reader ignored on `line`, `quoted` standing for
// that text: "Line 3: \".5\" after the duration is ignored". Only `quoted` may need escaping.
std::string warning_text(std::int32_t line, const std::string& quoted);

}  // namespace scoretone
