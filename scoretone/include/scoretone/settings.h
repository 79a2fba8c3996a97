#pragma once

// The settings of a render: how long a duration unit lasts, how many partials a note has,
// how many threads render.

#include <string>

#include <scoretone/errors.h>

namespace scoretone {

constexpr int max_harmonics = 1000;
constexpr unsigned max_jobs = 256;

// What a setting is when none is given.
constexpr float default_unit = 0.25f;
constexpr int default_harmonics = 8;

// The settings as a user types them, read without the locale; integers are whole numbers.
SCORETONE_API float parse_unit(const std::string& text);     // finite seconds above 0
SCORETONE_API int parse_harmonics(const std::string& text);  // 1 to max_harmonics
SCORETONE_API unsigned parse_jobs(const std::string& text);  // 1 to max_jobs

// `text` with its decimal comma read as a point, "0,25" as "0.25", as many locales write a
// number: a text with one comma and no point. Any other text as it is.
SCORETONE_API std::string decimal_comma_as_point(const std::string& text);

// The settings as a program hands them over; `given` is the value as its caller would
// write it, quoted in the message.
SCORETONE_API float checked_unit(double unit, const std::string& given);
SCORETONE_API int checked_harmonics(long long harmonics, const std::string& given);
SCORETONE_API unsigned checked_jobs(long long jobs, const std::string& given);

// One job per core, as far as the system tells, at most max_jobs.
SCORETONE_API unsigned default_jobs();

struct Settings {
    float unit = default_unit;          // seconds per duration unit
    int harmonics = default_harmonics;  // partials of every note
    unsigned jobs = 0;                  // threads that render notes; 0: default_jobs()
};

// Settings that the library's checks let through, so that what takes them checks them no
// more: only its setters and check() give one a value, each checked as the free function of
// its kind checks it. A setter that throws leaves the value as it was.
class SCORETONE_API CheckedSettings {
public:
    CheckedSettings() = default;  // the defaults, jobs 0
    const Settings& value() const { return value_; }

    // A setting as a user typed it: parse_unit, parse_harmonics, parse_jobs.
    void set_unit(const std::string& text);
    void set_harmonics(const std::string& text);
    void set_jobs(const std::string& text);
    // A setting as a program hands it over: checked_unit, checked_harmonics, checked_jobs.
    void set_unit(double unit, const std::string& given);
    void set_harmonics(long long harmonics, const std::string& given);
    void set_jobs(long long jobs, const std::string& given);

private:
    Settings value_;
};

// `settings` checked as a program's values, each quoted in its shortest form; jobs 0 stays
// 0, the default.
SCORETONE_API CheckedSettings check(const Settings& settings);

}  // namespace scoretone
