#pragma once

#include <stdexcept>
#include <string>

namespace road {

constexpr int max_harmonics = 1000;
constexpr unsigned max_jobs = 256;

// A setting that cannot be used; the message names the option and quotes the text given.
class SettingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A unit of finite seconds above 0, which every setting of it must be.
bool is_valid_unit(float unit);

// The settings as a user types them, read without the locale: whole numbers only.
float parse_unit(const std::string& text);       // finite seconds above 0
int parse_harmonics(const std::string& text);    // 1 to max_harmonics
unsigned parse_jobs(const std::string& text);    // 1 to max_jobs

}  // namespace road
