#pragma once

#include <cstdint>

// The twelve pitch classes, numbered by semitones above C.
enum class Note : std::int32_t {
    C = 0,
    Cs = 1,
    D = 2,
    Ds = 3,
    E = 4,
    F = 5,
    Fs = 6,
    G = 7,
    Gs = 8,
    A = 9,
    As = 10,
    B = 11,
};
