#pragma once

#include <cstdint>
#include <string>

namespace score2wav {

// The bytes the plain road holds for a sound of `samples`: the sound, and save_audio's
// two copies of it and its 16-bit file.
std::uint64_t plain_road_memory(std::uint64_t samples);

// What to say when memory runs out for a sound of `samples` whose road needs `bytes`.
std::string out_of_memory(std::uint64_t samples, std::uint64_t bytes);

}  // namespace score2wav
