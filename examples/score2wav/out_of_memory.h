#pragma once

#include <cstdint>
#include <string>

namespace score2wav {

// What to say when memory runs out for a sound of `samples`: what it needs to be rendered
// and saved.
std::string out_of_memory(std::uint64_t samples);

}  // namespace score2wav
