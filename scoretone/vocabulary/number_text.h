#pragma once

#include <string>

namespace scoretone {

// The shortest decimal text that reads back as `value`: "0.25", "-1", "1e+30".
std::string shortest_text(float value);

}  // namespace scoretone
