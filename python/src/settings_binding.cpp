/*
 * Lets Python check render settings without rendering, and publishes the defaults. Text is first
 * parsed into a Python number, and then parsed and plain numbers alike go through render_settings,
 * the function the renders use, so both get the same verdict. The checked values come back in a
 * Settings named tuple, whose type is made once when the module is bound.
 */
#include <scoretone/scoretone.h>

#include "arguments.h"
#include "bindings.h"
#include "signatures.h"

namespace scoretone_python {

namespace {

// A setting given as text is read as score2wav reads its command line.
py::object number_of(const py::object& setting, py::object (*parse)(const std::string&)) {
    // Text goes through `parse` and anything else passes unchanged: "8" becomes the int 8, while 8
    // stays as it is and is left for render_settings to judge.
    return py::isinstance<py::str>(setting) ? parse(setting.cast<std::string>()) : setting;
}

// The parsed value is wrapped as a Python number again because render_settings takes Python
// arguments.
py::object parsed_unit(const std::string& text) {
    return py::float_(scoretone::parse_unit(text));
}

py::object parsed_harmonics(const std::string& text) {
    return py::int_(scoretone::parse_harmonics(text));
}

py::object parsed_jobs(const std::string& text) {
    return py::int_(scoretone::parse_jobs(text));
}

// The settings checked by the rules that render_score applies: ValueError with the rule's
// message, which names the setting.
py::object check_settings(const py::object& settings_type, const py::object& unit,
                          const py::object& harmonics, const py::object& jobs) {
    const scoretone::Settings settings =
        render_settings(number_of(unit, parsed_unit), number_of(harmonics, parsed_harmonics),
                        jobs.is_none() ? jobs : number_of(jobs, parsed_jobs))
            .value();
    // Widening to double keeps the float32 value exactly, so a unit of 0.1 comes back as about
    // 0.100000001, the value a render really uses.
    return settings_type(static_cast<double>(settings.unit), settings.harmonics, settings.jobs);
}

}  // namespace

void bind_settings(py::module_& m) {
    const py::object settings_type = py::module_::import("collections").attr("namedtuple")(
        "Settings", py::make_tuple("unit", "harmonics", "jobs"), py::arg("module") = "scoretone");
    settings_type.attr("__doc__") =
        "The settings of a render: seconds per duration unit, partials of every note and "
        "threads (None: one per core).";
    m.add_object("Settings", settings_type);
    const scoretone::Settings defaults;
    // The job count stays None here, unlike in the result of check_settings, so the defaults carry
    // no count tied to one machine.
    m.add_object("DEFAULT_SETTINGS", settings_type(static_cast<double>(defaults.unit),
                                                   defaults.harmonics, py::none()));
    define(
        m, "check_settings",
        [settings_type](const py::object& unit, const py::object& harmonics,
                        const py::object& jobs) {
            return check_settings(settings_type, unit, harmonics, jobs);
        },
        R"(The settings that render_score and score2wav would use, checked by their rules before
anything is read or rendered: a Settings of the unit as the float32 a render uses, the
harmonics and the job count (None: one per core, as resolved here). Each may be a number
or text, read as score2wav reads its options ("0.25", "8", "4"). ValueError with the rule's
message, which names the setting: "unit must be finite seconds above 0, got -1.0".)",
        py::arg("unit") = static_cast<double>(defaults.unit),
        py::arg("harmonics") = defaults.harmonics, py::arg("jobs") = py::none());
}

}  // namespace scoretone_python
