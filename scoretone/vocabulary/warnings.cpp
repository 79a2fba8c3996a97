#include <string>

#include <scoretone/score.h>

#include "vocabulary/line_prefix.h"
#include "vocabulary/warning_text.h"

namespace scoretone {

std::string warning_text(std::int32_t line, const std::string& quoted) {
    return line_prefix(static_cast<std::size_t>(line)) + "\"" + quoted +
           "\" after the duration is ignored";
}

std::string warning_message(const Warning& warning) {
    return warning.message.empty() ? warning_text(warning.line, warning.ignored)
                                   : warning.message;
}

std::string more_warnings_message(std::size_t more) {
    return "\u2026 and " + std::to_string(more) + (more == 1 ? " more warning" : " more warnings");
}

}  // namespace scoretone
