#pragma once

#include <pybind11/pybind11.h>

namespace scoretone_python {

namespace py = pybind11;

// Each adds its part of the package to the module `m`.
void bind_errors(py::module_& m);
void bind_midi(py::module_& m);
void bind_notes(py::module_& m);
void bind_scores(py::module_& m);
void bind_settings(py::module_& m);
void bind_sound(py::module_& m);

}  // namespace scoretone_python
