#include "warnings.h"

#include <algorithm>
#include <functional>
#include <iostream>

namespace score2wav {

namespace {

// Prints the first shown_warnings of `count` warnings, `shown(i)` giving warning i made
// printable, then one line that counts the rest.
void print_shown(const std::string& score_name, std::size_t count,
                 const std::function<std::string(std::size_t)>& shown) {
    const std::string head = "score2wav: warning: " + scoretone::printable(score_name + ": ");
    const std::size_t told = std::min(count, scoretone::shown_warnings);
    for (std::size_t i = 0; i < told; ++i) {
        std::cerr << head << shown(i) << '\n';
    }
    if (count > told) {
        std::cerr << head << scoretone::more_warnings_message(count - told) << '\n';
    }
}

}  // namespace

void print_warnings(const std::string& score_name, const std::vector<std::string>& warnings) {
    print_shown(score_name, warnings.size(),
                [&warnings](std::size_t i) { return scoretone::printable(warnings[i]); });
}

void print_warnings(const std::string& score_name, const std::vector<scoretone::Warning>& warnings) {
    print_shown(score_name, warnings.size(),
                [&warnings](std::size_t i) { return scoretone::printable(warnings[i]); });
}

}  // namespace score2wav
