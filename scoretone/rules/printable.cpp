/*
 * Makes messages fit to print by writing each byte that is not part of a printable UTF-8 character
 * as \xNN. The public overloads all end in escaped(), which asks printable_length() about the
 * front of the remaining text and then drops what it has handled. For errors and warnings,
 * worded() adds the source and splits the message around its quote, so that only the quoted text
 * is shortened.
 */
#include "rules/printable.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "vocabulary/warning_quote.h"

namespace scoretone {

namespace {

// The length of the printable UTF-8 character at the start of `text`, or 0 when its first
// byte must be escaped.
std::size_t printable_length(std::string_view text) {
    // Where char is signed, bytes from 0x80 up would be negative and fail the range tests below.
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    // Needs a non-empty text, which the loop in escaped() ensures.
    const std::uint8_t first = byte(0);
    if (first < 0x80) {
        // Newline, tab and DEL count as unprintable too, so a message stays on one line.
        return first >= 0x20 && first != 0x7F ? 1 : 0;
    }
    std::size_t length = 0;
    std::uint32_t code = 0;
    // C0 and C1 could begin only overlong forms, and bytes above F4 only codes past U+10FFFF, so
    // none of them is a lead byte here.
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2, code = first & 0x1Fu;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3, code = first & 0x0Fu;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4, code = first & 0x07u;
    } else {
        return 0;
    }
    if (text.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0u) != 0x80u) {
            return 0;
        }
        // Each continuation byte adds six bits: C2 A0 starts as 0x02 and becomes 0x02 << 6 | 0x20
        // = 0xA0.
        code = code << 6 | (byte(i) & 0x3Fu);
    }
    // A longer form than the code needs is refused: E0 9F BF decodes to 0x7FF, which fits two
    // bytes.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    const bool control = code >= 0x80 && code <= 0x9F;
    const bool byte_order_mark = code == 0xFEFF;
    if (overlong || surrogate || code > 0x10FFFF || control || byte_order_mark) {
        return 0;
    }
    return length;
}

// `text` escaped, cut after `limit` characters (an escaped byte counts as one).
std::string escaped(std::string_view text, std::size_t limit) {
    std::string out;
    std::size_t characters = 0;
    while (!text.empty()) {
        // Tested only while text remains, so 80 characters under a limit of 80 stay whole, and 81
        // become 80 and "...".
        if (characters == limit) {
            return out + "...";
        }
        const std::size_t length = printable_length(text);
        if (length == 0) {
            // Room for a backslash, "x", two hex digits and the closing null.
            char code[5];
            std::snprintf(code, sizeof code, "\\x%02X", static_cast<std::uint8_t>(text[0]));
            out += code;
            // Only one byte goes, so reading resumes at the very next byte after a malformed one.
            text.remove_prefix(1);
        } else {
            out.append(text.substr(0, length));
            text.remove_prefix(length);
        }
        ++characters;
    }
    return out;
}

// `message` about the score `source`, escaped, with the text it quotes from the score cut.
std::string worded(const std::string& source, std::string_view message,
                   const std::optional<Quote>& quote) {
    const std::string head = source.empty() ? "" : printable(source + ": ");
    if (!quote) {
        return head + escaped(message, std::string::npos);
    }
    // The quote's begin and size count bytes of the unescaped message, so the split must come
    // before escaping; a begin or end past the message makes substr throw.
    return head + escaped(message.substr(0, quote->begin), std::string::npos) +
           escaped(message.substr(quote->begin, quote->size), quoted_length) +
           escaped(message.substr(quote->begin + quote->size), std::string::npos);
}

}  // namespace

std::string printable(const std::string& message) {
    return escaped(message, std::string::npos);
}

std::string printable(const ScoreError& error) {
    return worded(error.source(), error.message(), error.quote());
}

std::string printable(const Warning& warning, const std::string& source) {
    return worded(source, warning_message(warning), warning_quote(warning));
}

}  // namespace scoretone
