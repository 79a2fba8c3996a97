#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include <Python.h>

#include <scoretone/scoretone.h>

namespace scoretone_python {

// Raises the Python exception `type` with `message` from C++ code that holds the GIL.
[[noreturn]] void raise(PyObject* type, const std::string& message);

// Issues a scoretone.ScoreWarning for each warning of the score `source` (a path, or ""
// for a text); needs the GIL.
void warn_of(const std::vector<scoretone::Warning>& warnings, const std::string& source);
// The same for warnings already worded, which name no line (the MIDI reader's).
void warn_of(const std::vector<std::string>& warnings, const std::string& source);

}  // namespace scoretone_python
