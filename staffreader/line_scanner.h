#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// Reads the fields of one score line in a single pass, by fixed ASCII rules: no locale is
// consulted, so a caller's global locale cannot change what a blank or a number is.
// A line is read up to its LF, which must be there: the scan stops at it without being
// told where the line ends.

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

// The first LF at or after `p`; the line's own LF lies before `limit`. Most note lines end
// right after their duration, so the next byte is checked before any search.
const char* line_feed(const char* p, const char* limit) {
    if (*p == '\n') {
        return p;
    }
    return static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(limit - p)));
}

// Skips blanks, then reads an optional sign and base-10 digits up to the first non-digit,
// and returns where they end. Null when there is no digit or the value does not fit in 32
// bits. The position is passed by value: held in memory behind a reference, it would have
// to be stored and reloaded around every byte read. Inlined into both of its calls, so that
// the value stays in a register too.
[[gnu::always_inline]] inline const char* read_number(const char* p, int& value) {
    while (is_field_blank(*p)) {
        ++p;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // Past the magnitude of INT_MIN the value no longer grows, so it cannot overflow.
    constexpr std::int64_t magnitude_limit = 2147483648;
    std::int64_t magnitude = 0;
    const char* const digits = p;
    while (*p >= '0' && *p <= '9') {
        if (magnitude <= magnitude_limit) {
            magnitude = magnitude * 10 + (*p - '0');
        }
        ++p;
    }
    if (p == digits || magnitude > (negative ? magnitude_limit : magnitude_limit - 1)) {
        return nullptr;
    }
    value = static_cast<int>(negative ? -magnitude : magnitude);
    return p;
}

enum class LineKind { blank, note, malformed };

struct ScannedLine {
    LineKind kind;
    const char* end;  // blank and note: the line's LF; malformed: where its comment begins,
                      // or its LF when it has none
    int height;       // note: the height and duration as read
    int duration;
};

// Reads the line that starts at `begin` and ends at the first LF before `limit`: its note
// field into `name`, whose capacity is reused from line to line, then the height and the
// duration. Whatever follows the duration, a comment included, is never looked at.
ScannedLine scan_line(const char* const begin, const char* const limit, std::string& name) {
    const char* p = begin;
    bool only_line_blanks = true;
    while (is_field_blank(*p)) {
        only_line_blanks = only_line_blanks && is_line_blank(*p);
        ++p;
    }
    if (*p == '\n' || *p == '#') {
        if (!only_line_blanks) {
            return {LineKind::malformed, p, 0, 0};
        }
        return {LineKind::blank, line_feed(p, limit), 0, 0};
    }

    // Byte by byte: for a name of a byte or two this stays inline, where assign would call
    // into the standard library.
    name.clear();
    const char* const name_begin = p;
    while (!is_field_blank(*p) && *p != '#' && *p != '\n') {
        name.push_back(*p);
        ++p;
    }
    if (*p == '#') {
        const bool sharp_name = p - name_begin == 1 && is_sharp_letter(*name_begin) &&
                                (p[1] == '\n' || is_field_blank(p[1]));
        if (!sharp_name) {
            return {LineKind::malformed, p, 0, 0};  // the comment leaves a lone note field
        }
        name.push_back('#');
        ++p;
    }

    int height = 0;
    int duration = 0;
    const char* const after_height = read_number(p, height);
    const char* const after_duration =
        after_height != nullptr ? read_number(after_height, duration) : nullptr;
    if (after_duration == nullptr) {
        // Blanks, signs and digits hold no "#", so the comment, if any, starts past the
        // note field.
        while (*p != '#' && *p != '\n') {
            ++p;
        }
        return {LineKind::malformed, p, 0, 0};
    }
    return {LineKind::note, line_feed(after_duration, limit), height, duration};
}

}  // namespace
