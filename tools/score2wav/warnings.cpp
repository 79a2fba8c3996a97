#include "warnings.h"

#include <algorithm>
#include <functional>
#include <iostream>

namespace score2wav {

namespace {

// Prints the first shown_warnings of `count` warnings, `shown(i)` giving warning i of the
// score as a terminal shows it, then one line that counts the rest.
void print_shown(const std::string& score_name, std::size_t count,
                 const std::function<std::string(std::size_t)>& shown) {
    const std::size_t told = std::min(count, scoretone::shown_warnings);
    for (std::size_t i = 0; i < told; ++i) {
        std::cerr << "score2wav: warning: " << shown(i) << '\n';
    }
    if (count > told) {
        std::cerr << "score2wav: warning: " << scoretone::printable(score_name + ": ")
                  << scoretone::more_warnings_message(count - told) << '\n';
    }
}

}  // namespace

void print_warnings(const std::string& score_name, const std::vector<std::string>& warnings) {
    print_shown(score_name, warnings.size(), [&](std::size_t i) {
        return scoretone::printable(score_name + ": ") + scoretone::printable(warnings[i]);
    });
}

void print_warnings(const std::string& score_name, const std::vector<scoretone::Warning>& warnings) {
    print_shown(score_name, warnings.size(), [&](std::size_t i) {
        return scoretone::printable(warnings[i], score_name);
    });
}

}  // namespace score2wav
