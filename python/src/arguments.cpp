#include "arguments.h"

#include <limits>

#include "errors.h"
#include <road/road.h>
#include <road/settings.h>

namespace scoretone_python {

namespace {

// `value`, when it lies from `low` to `high`; else ValueError naming the argument.
long long in_range(const char* name, long long value, long long low, long long high) {
    if (value < low || value > high) {
        raise(PyExc_ValueError, std::string(name) + " must be from " + std::to_string(low) +
                                    " to " + std::to_string(high) + ", got " +
                                    std::to_string(value));
    }
    return value;
}

}  // namespace

std::string path_of(const py::object& path) {
    const py::bytes encoded = py::module_::import("os").attr("fsencode")(path);
    std::string text = encoded;
    // The libraries take the path as a C string: a NUL would cut it short.
    if (text.find('\0') != std::string::npos) {
        raise(PyExc_ValueError, "embedded null byte");
    }
    return text;
}

unsigned char height_of(long long height) {
    return static_cast<unsigned char>(
        in_range("height", height, 0, std::numeric_limits<unsigned char>::max()));
}

road::RenderSettings render_settings(double unit, long long harmonics) {
    road::RenderSettings settings;
    settings.unit = road::checked_unit(unit, py::repr(py::float_(unit)));
    settings.harmonics = road::checked_harmonics(harmonics, std::to_string(harmonics));
    return settings;
}

unsigned jobs_of(std::optional<long long> jobs) {
    if (!jobs) {
        return road::default_jobs();
    }
    return road::checked_jobs(*jobs, std::to_string(*jobs));
}

}  // namespace scoretone_python
