#include <string>

#include <scoretone/score.h>

namespace scoretone {

std::string warning_message(const Warning& warning) {
    return "Line " + std::to_string(warning.line) + ": \"" + warning.ignored +
           "\" after the duration is ignored";
}

}  // namespace scoretone
