#include <scoretone/settings.h>

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <system_error>
#include <utility>

namespace scoretone {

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
// way: an optional minus, digits with an optional point, an optional exponent. Infinities
// and NaNs, which no setting takes, are not read at all.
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
    // strtof rounds as from_chars does, subnormals included, which a stream refuses; the
    // module never sets a locale, so its decimal point is the classic one.
    value = std::strtof(text.c_str(), nullptr);
    return true;
}
#endif

constexpr const char* unit_rule = "must be finite seconds above 0";

std::string count_rule(long long max) {
    return "must be an integer from 1 to " + std::to_string(max);
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// True when `text` is a unit, stored in `unit`.
bool read_unit(const std::string& text, float& unit) {
    return read_number(text, unit) && std::isfinite(unit) && unit > 0.0f;
}

// "use a point: 0.25" for "0,25"; "" unless a point in place of its comma makes a unit.
std::string decimal_comma_hint(const std::string& text) {
    const std::string with_point = decimal_comma_as_point(text);
    float unit = 0.0f;
    return with_point != text && read_unit(with_point, unit) ? "use a point: " + with_point : "";
}

// A count from 1 to `max`, else the setting's error with `given`.
template <class Integer>
Integer checked_count(Setting setting, long long count, Integer max, const std::string& given) {
    if (count < 1 || count > static_cast<long long>(max)) {
        throw SettingError(setting, count_rule(static_cast<long long>(max)) + ", got " + given);
    }
    return static_cast<Integer>(count);
}

template <class Integer>
Integer parsed_count(Setting setting, const std::string& text, Integer max) {
    long long count = 0;
    if (!read_number(text, count)) {
        count = 0;
    }
    return checked_count(setting, count, max, quoted(text));
}

}  // namespace

SettingError::SettingError(Setting setting, const std::string& reason, std::string hint)
    : std::runtime_error(name_of(setting) + (" " + reason)),
      setting_(setting),
      reason_(reason),
      hint_(std::move(hint)) {}

SettingError::~SettingError() = default;

const char* name_of(Setting setting) {
    switch (setting) {
        case Setting::unit:
            return "unit";
        case Setting::harmonics:
            return "harmonics";
        case Setting::jobs:
            return "jobs";
    }
    return "setting";
}

std::string decimal_comma_as_point(const std::string& text) {
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos ||
        text.find('.') != std::string::npos) {
        return text;
    }
    std::string with_point = text;
    with_point[comma] = '.';
    return with_point;
}

float parse_unit(const std::string& text) {
    float unit = 0.0f;
    if (!read_unit(text, unit)) {
        throw SettingError(Setting::unit, std::string(unit_rule) + ", got " + quoted(text),
                           decimal_comma_hint(text));
    }
    return unit;
}

float checked_unit(double unit, const std::string& given) {
    const auto seconds = static_cast<float>(unit);
    if (!std::isfinite(seconds) || !(seconds > 0.0f)) {
        throw SettingError(Setting::unit, std::string(unit_rule) + ", got " + given);
    }
    return seconds;
}

int parse_harmonics(const std::string& text) {
    return parsed_count(Setting::harmonics, text, max_harmonics);
}

unsigned parse_jobs(const std::string& text) {
    return parsed_count(Setting::jobs, text, max_jobs);
}

int checked_harmonics(long long harmonics, const std::string& given) {
    return checked_count(Setting::harmonics, harmonics, max_harmonics, given);
}

unsigned checked_jobs(long long jobs, const std::string& given) {
    return checked_count(Setting::jobs, jobs, max_jobs, given);
}

}  // namespace scoretone
