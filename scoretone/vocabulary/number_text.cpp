/*
 * Finds a float's shortest text by adding one significant digit at a time until strtof gives the
 * value back; max_digits10 digits are enough for any finite float.
 */
#include "vocabulary/number_text.h"

#include <cstdlib>
#include <limits>
#include <locale>
#include <sstream>

namespace scoretone {

std::string shortest_text(float value) {
    std::string text;
    for (int digits = 1; digits <= std::numeric_limits<float>::max_digits10; ++digits) {
        std::ostringstream stream;
        stream.imbue(std::locale::classic());
        stream.precision(digits);
        stream << value;
        text = stream.str();
        // NaN equals nothing, itself included, so it stops at the first try.
        if (std::strtof(text.c_str(), nullptr) == value || value != value) {
            break;
        }
    }
    return text;
}

}  // namespace scoretone
