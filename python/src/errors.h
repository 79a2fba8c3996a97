#pragma once

#include <string>

#include <Python.h>

namespace scoretone_python {

// Raises the Python exception `type` with `message` from C++ code that holds the GIL.
[[noreturn]] void raise(PyObject* type, const std::string& message);

}  // namespace scoretone_python
