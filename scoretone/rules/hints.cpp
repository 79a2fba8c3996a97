#include "rules/hints.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace scoretone {

namespace {

using score_reading::Failure;
using score_reading::FieldEnds;
using score_reading::ReadError;

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
constexpr std::string_view no_break_space = "\xC2\xA0";

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// UTF-16 text of ASCII characters has every other byte zero; a lone zero byte tells less.
bool looks_like_utf16(std::string_view quoted, std::int32_t line) {
    if (line == 1 && (starts_with(quoted, "\xFF\xFE") || starts_with(quoted, "\xFE\xFF"))) {
        return true;
    }
    for (std::size_t zero = quoted.find('\0'); zero != std::string_view::npos;
         zero = quoted.find('\0', zero + 1)) {
        if (zero + 2 < quoted.size() && quoted[zero + 2] == '\0') {
            return true;
        }
    }
    return false;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The note names a writer meant by `field`, as the reader saw it: "F" for E#, "C" for B#,
// the upper-case name for a lower-case one; empty when it names nothing.
std::string meant_name(std::string field) {
    if (field.empty()) {
        return "";
    }
    if (field[0] >= 'a' && field[0] <= 'g') {
        field[0] = static_cast<char>(field[0] - 'a' + 'A');
    }
    if (field == "E#") {
        return "F";
    }
    if (field == "B#") {
        return "C";
    }
    return score_reading::is_note_name(field) ? field : "";
}

// The note field of a failing line, with the "#" that the comment took from a one-letter
// name put back.
// A field longer than a note name is ever written ("C#", "Db") is taken for none: so a
// long line is never copied for a hint.
std::string note_field(const ReadError& error) {
    constexpr std::size_t longest_name = 2;
    const std::string_view quoted = error.quoted();
    if (error.failure == Failure::unknown_note) {
        return quoted.size() > longest_name ? "" : std::string(quoted);
    }
    if (error.ends.note == FieldEnds::unread || error.ends.note > quoted.size()) {
        return "";
    }
    std::size_t begin = 0;
    while (begin < error.ends.note && score_reading::is_field_separator(quoted[begin])) {
        ++begin;
    }
    if (error.ends.note - begin > longest_name) {
        return "";
    }
    std::string field(quoted.substr(begin, error.ends.note - begin));
    if (field.size() == 1 && error.ends.comment == error.ends.note) {
        field += '#';
    }
    return field;
}

std::string name_hint(const ReadError& error) {
    const std::string field = note_field(error);
    const std::string meant = meant_name(field);
    if (meant.empty() || meant == field) {
        return "";
    }
    if (field[0] >= 'a' && field[0] <= 'z') {
        return "note names are upper case: write " + meant;
    }
    return field + " is no note name, since its \"#\" begins a comment: write " + meant;
}

// For a format error at a number: whether that number's digits run past 32 bits.
std::string number_hint(const ReadError& error) {
    if (error.failure != Failure::format || error.ends.duration != FieldEnds::unread ||
        error.ends.note == FieldEnds::unread) {
        return "";
    }
    const bool at_height = error.ends.height == FieldEnds::unread;
    const std::string_view quoted = error.quoted();
    std::size_t p = at_height ? error.ends.note : error.ends.height;
    while (p < quoted.size() && score_reading::is_field_separator(quoted[p])) {
        ++p;
    }
    if (p < quoted.size() && (quoted[p] == '+' || quoted[p] == '-')) {
        ++p;
    }
    const std::size_t digits = p;
    while (p < quoted.size() && is_digit(quoted[p])) {
        ++p;
    }
    if (p == digits) {
        return "";
    }
    // The reader refused digits that it could read, so their value is out of range.
    return std::string("the ") + (at_height ? "height" : "duration") +
           " is too large: numbers are 32-bit, at most 2147483647";
}

}  // namespace

std::string hint_for(const ReadError& error) {
    const std::string_view quoted = error.quoted();
    if (error.line == 1 && starts_with(quoted, byte_order_mark)) {
        return "the file begins with a UTF-8 byte-order mark (EF BB BF): save the score "
               "without it";
    }
    if (looks_like_utf16(quoted, error.line)) {
        return "the file looks like UTF-16: scores are UTF-8 or ASCII text";
    }
    if (quoted.find(no_break_space) != std::string_view::npos) {
        return "a no-break space (U+00A0) stands where a blank was meant: type a plain space";
    }
    const std::string name = name_hint(error);
    return name.empty() ? number_hint(error) : name;
}

}  // namespace scoretone
