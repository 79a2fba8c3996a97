#pragma once

#include <cstddef>

#include <scoretone/errors.h>

namespace scoretone {

// The characters of text quoted from a score that printable() keeps.
constexpr std::size_t quoted_length = 80;

}  // namespace scoretone
