#include "warnings.h"

#include <iostream>

namespace score2wav {

void print_warnings(const std::string& score_name, const std::vector<std::string>& warnings) {
    for (const std::string& warning : warnings) {
        std::cerr << "score2wav: warning: " << scoretone::printable(score_name + ": ")
                  << scoretone::printable(warning) << '\n';
    }
}

void print_warnings(const std::string& score_name, const std::vector<scoretone::Warning>& warnings) {
    for (const scoretone::Warning& warning : warnings) {
        std::cerr << "score2wav: warning: " << scoretone::printable(warning, score_name) << '\n';
    }
}

}  // namespace score2wav
