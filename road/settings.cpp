#include <road/settings.h>

#include <charconv>
#include <cmath>
#include <cstddef>
#include <locale>
#include <sstream>
#include <system_error>

namespace road {

namespace {

// True when the whole of `text` is one number of the type of `value`, stored there.
template <typename Number>
bool read_number(const std::string& text, Number& value) {
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end;
}

#ifndef __cpp_lib_to_chars
// A standard library without from_chars for floats (Emscripten's) reads the same forms this
// way: an optional minus, digits with an optional point, an optional exponent, read in the
// classic locale. Infinities and NaNs, which no setting takes, are not read at all.
bool is_decimal(const std::string& text) {
    std::size_t at = !text.empty() && text[0] == '-' ? 1 : 0;
    const auto digits = [&] {
        const std::size_t start = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            ++at;
        }
        return at - start;
    };
    std::size_t mantissa = digits();
    if (at < text.size() && text[at] == '.') {
        ++at;
        mantissa += digits();
    }
    if (mantissa == 0) {
        return false;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            ++at;
        }
        if (digits() == 0) {
            return false;
        }
    }
    return at == text.size();
}

bool read_number(const std::string& text, float& value) {
    if (!is_decimal(text)) {
        return false;
    }
    std::istringstream stream(text);
    stream.imbue(std::locale::classic());
    stream >> value;
    return !stream.fail();
}
#endif

// An integer option's value, from 1 to `max`.
template <class Integer>
Integer parse_count(const std::string& option, const std::string& text, Integer max) {
    Integer count = 0;
    if (!read_number(text, count) || count < 1 || count > max) {
        throw SettingError(option + " needs an integer from 1 to " + std::to_string(max) +
                           ", got \"" + text + "\"");
    }
    return count;
}

}  // namespace

bool is_valid_unit(float unit) {
    return std::isfinite(unit) && unit > 0.0f;
}

float parse_unit(const std::string& text) {
    float unit = 0.0f;
    if (!read_number(text, unit) || !is_valid_unit(unit)) {
        throw SettingError("--unit needs a finite number of seconds above 0, got \"" + text +
                           "\"");
    }
    return unit;
}

int parse_harmonics(const std::string& text) {
    return parse_count("--harmonics", text, max_harmonics);
}

unsigned parse_jobs(const std::string& text) {
    return parse_count("--jobs", text, max_jobs);
}

}  // namespace road
