#include <string>

#include <scoretone/score.h>

#include "vocabulary/line_prefix.h"
#include "vocabulary/warning_quote.h"

namespace scoretone {

std::string warning_message(const Warning& warning) {
    return line_prefix(static_cast<std::size_t>(warning.line)) + "\"" + warning.ignored +
           "\" after the duration is ignored";
}

Quote warning_quote(const Warning& warning) {
    return {line_prefix(static_cast<std::size_t>(warning.line)).size() + 1,
            warning.ignored.size()};
}

}  // namespace scoretone
