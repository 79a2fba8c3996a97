/*
 * Lets values into CheckedSettings only through the parsers and range checks, which throw before
 * the assignment, so a refused value leaves the earlier one in place. The numeric setters also
 * take the text that an error should quote, and check() passes a plain Settings through them.
 */
#include <scoretone/settings.h>

#include "vocabulary/number_text.h"

namespace scoretone {

void CheckedSettings::set_unit(const std::string& text) {
    value_.unit = parse_unit(text);
}

void CheckedSettings::set_harmonics(const std::string& text) {
    value_.harmonics = parse_harmonics(text);
}

void CheckedSettings::set_jobs(const std::string& text) {
    value_.jobs = parse_jobs(text);
}

void CheckedSettings::set_unit(double unit, const std::string& given) {
    value_.unit = checked_unit(unit, given);
}

void CheckedSettings::set_harmonics(long long harmonics, const std::string& given) {
    value_.harmonics = checked_harmonics(harmonics, given);
}

void CheckedSettings::set_jobs(long long jobs, const std::string& given) {
    value_.jobs = checked_jobs(jobs, given);
}

CheckedSettings check(const Settings& settings) {
    CheckedSettings checked;
    checked.set_unit(settings.unit, shortest_text(settings.unit));
    checked.set_harmonics(settings.harmonics, std::to_string(settings.harmonics));
    // The check accepts counts from 1, so 0 is not passed on and jobs keeps its initial value.
    if (settings.jobs != 0) {
        checked.set_jobs(settings.jobs, std::to_string(settings.jobs));
    }
    return checked;
}

}  // namespace scoretone
