#include "warnings.h"

#include <algorithm>
#include <iostream>

namespace score2wav {

void print_warnings(const std::string& score_name, const std::vector<scoretone::Warning>& warnings) {
    const std::string head = "score2wav: warning: " + scoretone::printable(score_name + ": ");
    const std::size_t shown = std::min(warnings.size(), scoretone::shown_warnings);
    for (std::size_t i = 0; i < shown; ++i) {
        std::cerr << head << scoretone::printable(warnings[i]) << '\n';
    }
    if (warnings.size() > shown) {
        std::cerr << head << scoretone::more_warnings_message(warnings.size() - shown) << '\n';
    }
}

}  // namespace score2wav
