#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// Reads the fields of one score line in a single pass, by fixed ASCII rules: no locale is
// consulted, so a caller's global locale cannot change what a blank or a number is.

namespace {

// Blanks that separate fields.
bool is_field_blank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

// Blanks that may make up a skipped line; vertical tab and form feed do not.
bool is_line_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// A first field that is one of these sharp names keeps its "#" out of the comment.
bool is_sharp_letter(char c) {
    return c == 'C' || c == 'D' || c == 'F' || c == 'G' || c == 'A';
}

// Skips blanks, then reads an optional sign and base-10 digits up to the first non-digit,
// leaving `p` there. False when there is no digit or the value does not fit in 32 bits.
bool read_number(const char*& p, const char* end, int& value) {
    while (p != end && is_field_blank(*p)) {
        ++p;
    }
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // Past the magnitude of INT_MIN the value no longer grows, so it cannot overflow.
    constexpr std::int64_t magnitude_limit = 2147483648;
    std::int64_t magnitude = 0;
    const char* const digits = p;
    while (p != end && *p >= '0' && *p <= '9') {
        if (magnitude <= magnitude_limit) {
            magnitude = magnitude * 10 + (*p - '0');
        }
        ++p;
    }
    if (p == digits || magnitude > (negative ? magnitude_limit : magnitude_limit - 1)) {
        return false;
    }
    value = static_cast<int>(negative ? -magnitude : magnitude);
    return true;
}

enum class LineKind { blank, note, malformed };

struct ScannedLine {
    LineKind kind;
    std::size_t text_length;  // malformed: the line's length once its comment is cut off
    int height;               // note: the height and duration as read
    int duration;
};

ScannedLine blank_line() {
    return {LineKind::blank, 0, 0, 0};
}

ScannedLine malformed_line(const char* begin, const char* text_end) {
    return {LineKind::malformed, static_cast<std::size_t>(text_end - begin), 0, 0};
}

// Reads the line [begin, end), LF excluded: its note field into `name`, whose capacity is
// reused from line to line, then the height and the duration. Whatever follows the
// duration, a comment included, is never looked at.
ScannedLine scan_line(const char* const begin, const char* const end, std::string& name) {
    const char* p = begin;
    bool only_line_blanks = true;
    while (p != end && is_field_blank(*p)) {
        only_line_blanks = only_line_blanks && is_line_blank(*p);
        ++p;
    }
    if (p == end || *p == '#') {
        return only_line_blanks ? blank_line() : malformed_line(begin, p);
    }

    const char* const name_begin = p;
    while (p != end && !is_field_blank(*p) && *p != '#') {
        ++p;
    }
    if (p != end && *p == '#') {
        const bool sharp_name = p - name_begin == 1 && is_sharp_letter(*name_begin) &&
                                (p + 1 == end || is_field_blank(p[1]));
        if (!sharp_name) {
            return malformed_line(begin, p);  // the comment leaves a lone note field
        }
        ++p;
    }
    name.assign(name_begin, p);

    const char* const name_end = p;
    int height = 0;
    int duration = 0;
    if (!read_number(p, end, height) || !read_number(p, end, duration)) {
        // The numbers stop at a "#", so the comment, if any, starts past the note field.
        const std::size_t rest = static_cast<std::size_t>(end - name_end);
        const void* const hash = std::memchr(name_end, '#', rest);
        return malformed_line(begin, hash != nullptr ? static_cast<const char*>(hash) : end);
    }
    return {LineKind::note, 0, height, duration};
}

}  // namespace
