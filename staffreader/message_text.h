#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace {

// Every line error's message begins with these words and the line's number.
constexpr std::string_view line_word = "Line ";

// `pieces` one after another, in a string allocated once at its final size: a message that
// quotes a long line then holds it once, with no copy left behind by its growth.
std::string joined(std::initializer_list<std::string_view> pieces) {
    std::size_t size = 0;
    for (const std::string_view piece : pieces) {
        size += piece.size();
    }
    std::string text;
    text.reserve(size);
    for (const std::string_view piece : pieces) {
        text.append(piece);
    }
    return text;
}

}  // namespace
