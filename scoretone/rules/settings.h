#pragma once

#include <stdexcept>
#include <string>

namespace scoretone {

constexpr int max_harmonics = 1000;
constexpr unsigned max_jobs = 256;

// The settings of a render, each named by the front end in its own way (an option, a
// parameter, a field).
enum class Setting { unit, harmonics, jobs };

// A setting that cannot be used. reason() says what it must be and quotes what was given,
// without naming how it was given: `must be finite seconds above 0, got "abc"`; what() puts
// the setting's own name in front: `unit must be ...`.
class SettingError : public std::runtime_error {
public:
    SettingError(Setting setting, const std::string& reason);
    Setting setting() const { return setting_; }
    const std::string& reason() const { return reason_; }

private:
    Setting setting_;
    std::string reason_;
};

// The setting's own name: "unit", "harmonics", "jobs".
const char* name_of(Setting setting);

// The settings as a user types them, read without the locale; integers are whole numbers.
float parse_unit(const std::string& text);       // finite seconds above 0
int parse_harmonics(const std::string& text);    // 1 to max_harmonics
unsigned parse_jobs(const std::string& text);    // 1 to max_jobs

// The settings as a program hands them over; `given` is the value as the caller would
// write it, quoted in the message.
float checked_unit(double unit, const std::string& given);  // as a float, finite above 0
int checked_harmonics(long long harmonics, const std::string& given);
unsigned checked_jobs(long long jobs, const std::string& given);

}  // namespace scoretone
