#include <scoretone/scoretone.h>

#include "arguments.h"
#include "bindings.h"
#include "signatures.h"

namespace scoretone_python {

namespace {

// The settings checked by the rules that render_score applies; text is read as score2wav
// reads its command line. ValueError with the rule's message, which names the setting. A
// unit of None, each score's own, stays None.
py::tuple check_settings(const py::object& unit, const py::object& harmonics) {
    if (unit.is_none()) {
        const py::tuple checked =
            check_settings(py::float_(scoretone::Settings{}.unit), harmonics);
        return py::make_tuple(py::none(), checked[1]);
    }
    const py::object unit_value = py::isinstance<py::str>(unit)
        ? py::float_(scoretone::parse_unit(unit.cast<std::string>()))
        : unit;
    const py::object harmonics_value = py::isinstance<py::str>(harmonics)
        ? py::int_(scoretone::parse_harmonics(harmonics.cast<std::string>()))
        : harmonics;
    const scoretone::Settings settings = render_settings(unit_value, harmonics_value);
    return py::make_tuple(static_cast<double>(settings.unit), settings.harmonics);
}

}  // namespace

void bind_settings(py::module_& m) {
    define(m, "_check_settings", &check_settings,
           R"(The `unit` (as the float32 a render uses) and `harmonics` that render_score
takes, each a number or text as score2wav's options read it, checked by its rules:
ValueError with the rule's message, which names the setting.)",
           py::arg("unit"), py::arg("harmonics"));
}

}  // namespace scoretone_python
