#pragma once

#include <cstddef>

// printable() is declared in the library's public header.
#include <scoretone/scoretone.h>

namespace scoretone {

// The characters of text quoted from a score that printable() keeps.
constexpr std::size_t quoted_length = 80;

}  // namespace scoretone
