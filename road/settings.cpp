#include "settings.h"

#include <charconv>
#include <cmath>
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

float parse_unit(const std::string& text) {
    float unit = 0.0f;
    if (!read_number(text, unit) || !std::isfinite(unit) || !(unit > 0.0f)) {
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
