#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// Reads the fields of one score line in a single pass, by fixed ASCII rules: no locale is
// consulted, so a caller's global locale cannot change what a blank or a number is.
// Where a line ends is told by its bounds: EndsInLineFeed for a line whose LF is there,
// where the scan stops without a check on every byte; EndsAtLimit for a last line with
// none, whose limit reads as its LF.

namespace {

// A line whose LF lies before `limit`.
struct EndsInLineFeed {
    const char* limit;

    char at(const char* p) const { return *p; }

    // The first LF at or after `p`. Most note lines end right after their duration, so the
    // next byte is checked before any search.
    const char* line_feed(const char* p) const {
        if (*p == '\n') {
            return p;
        }
        return static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(limit - p)));
    }
};

// A line that runs to `limit`, with no LF.
struct EndsAtLimit {
    const char* limit;

    char at(const char* p) const { return p == limit ? '\n' : *p; }
    const char* line_feed(const char*) const { return limit; }
};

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

// The first byte at or after `p` that is no field blank.
template <class Bounds>
const char* skip_blanks(const char* p, Bounds bounds) {
    while (is_field_blank(bounds.at(p))) {
        ++p;
    }
    return p;
}

// Skips blanks, then reads an optional sign and base-10 digits up to the first non-digit,
// and returns where they end. Null when there is no digit or the value does not fit in 32
// bits. The position is passed by value: held in memory behind a reference, it would have
// to be stored and reloaded around every byte read. Inlined into both of its calls, so that
// the value stays in a register too.
template <class Bounds>
[[gnu::always_inline]] inline const char* read_number(const char* p, int& value, Bounds bounds) {
    p = skip_blanks(p, bounds);
    bool negative = false;
    if (bounds.at(p) == '+' || bounds.at(p) == '-') {
        negative = bounds.at(p) == '-';
        ++p;
    }
    // Past the magnitude of INT_MIN the value no longer grows, so it cannot overflow.
    constexpr std::int64_t magnitude_limit = 2147483648;
    std::int64_t magnitude = 0;
    const char* const digits = p;
    for (char c = bounds.at(p); c >= '0' && c <= '9'; c = bounds.at(++p)) {
        if (magnitude <= magnitude_limit) {
            magnitude = magnitude * 10 + (c - '0');
        }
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
    const char* end;  // blank and note: the line's LF (or limit); malformed: where its
                      // comment begins, or its end when it has none
    // Where each field that was read ends; null for a field the scan did not reach.
    const char* name_end;
    const char* height_end;
    const char* duration_end;
    int height;  // note: the height and duration as read
    int duration;
};

// Reads the line that starts at `begin`: its note field, then the height and the duration.
// Whatever follows the duration, a comment included, is never looked at. `name` receives
// the note field when it is short enough to be a name, else its first three bytes, which
// no name matches; its capacity is reused from line to line.
template <class Bounds>
ScannedLine scan_line(const char* const begin, Bounds bounds, std::string& name) {
    const char* p = begin;
    bool only_line_blanks = true;
    while (is_field_blank(bounds.at(p))) {
        only_line_blanks = only_line_blanks && is_line_blank(*p);
        ++p;
    }
    if (bounds.at(p) == '\n' || *p == '#') {
        if (!only_line_blanks) {
            return {LineKind::malformed, p, nullptr, nullptr, nullptr, 0, 0};
        }
        return {LineKind::blank, bounds.line_feed(p), nullptr, nullptr, nullptr, 0, 0};
    }

    const char* const name_begin = p;
    for (char c = *p; !is_field_blank(c) && c != '#' && c != '\n'; c = bounds.at(++p)) {
    }
    if (bounds.at(p) == '#') {
        const char after = bounds.at(p + 1);
        const bool sharp_name = p - name_begin == 1 && is_sharp_letter(*name_begin) &&
                                (after == '\n' || is_field_blank(after));
        if (!sharp_name) {
            // The comment leaves a lone note field.
            return {LineKind::malformed, p, p, nullptr, nullptr, 0, 0};
        }
        ++p;
    }
    const char* const name_end = p;
    // Byte by byte: for a name of a byte or two this stays inline, where assign would call
    // into the standard library.
    name.clear();
    name.push_back(name_begin[0]);
    if (name_end - name_begin > 1) {
        name.push_back(name_begin[1]);
        if (name_end - name_begin > 2) {
            name.push_back(name_begin[2]);
        }
    }

    int height = 0;
    int duration = 0;
    const char* const after_height = read_number(p, height, bounds);
    const char* const after_duration =
        after_height != nullptr ? read_number(after_height, duration, bounds) : nullptr;
    if (after_duration == nullptr) {
        // Blanks, signs and digits hold no "#", so the comment, if any, starts past the
        // note field.
        while (bounds.at(p) != '#' && bounds.at(p) != '\n') {
            ++p;
        }
        return {LineKind::malformed, p, name_end, after_height, nullptr, 0, 0};
    }
    return {LineKind::note,     bounds.line_feed(after_duration), name_end, after_height,
            after_duration,     height,
            duration};
}

}  // namespace
