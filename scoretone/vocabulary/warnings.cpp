/*
 * Words reader warnings and locates the ignored text inside them; warning_message and
 * warning_quote must keep the same branch and prefix, or the quote's offset drifts.
 */
#include <string>

#include <scoretone/score.h>

#include "vocabulary/line_prefix.h"
#include "vocabulary/warning_quote.h"

namespace scoretone {

std::string warning_message(const Warning& warning) {
    if (!warning.message.empty()) {
        return warning.message;
    }
    return line_prefix(static_cast<std::size_t>(warning.line)) + "\"" + warning.ignored +
           "\" after the duration is ignored";
}

std::optional<Quote> warning_quote(const Warning& warning) {
    if (!warning.message.empty()) {
        return std::nullopt;
    }
    // The 1 skips the opening quotation mark: an 8-byte prefix puts the quote at 9.
    return Quote{line_prefix(static_cast<std::size_t>(warning.line)).size() + 1,
                 warning.ignored.size()};
}

std::string more_warnings_message(std::size_t more) {
    // Zero takes the plural too.
    return "\u2026 and " + std::to_string(more) + (more == 1 ? " more warning" : " more warnings");
}

}  // namespace scoretone
