#include <string>

#include <scoretone/score.h>

#include "vocabulary/line_prefix.h"

namespace scoretone {

std::string warning_message(const Warning& warning) {
    return line_prefix(static_cast<std::size_t>(warning.line)) + "\"" + warning.ignored +
           "\" after the duration is ignored";
}

}  // namespace scoretone
