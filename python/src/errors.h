#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include <pybind11/pybind11.h>

#include <scoretone/scoretone.h>

namespace scoretone_python {

// Text from the library as Python text: a path, or a message that quotes one, decodes as
// os.fsdecode would, so it reads back as the path that was given.
pybind11::object text_of(const std::string& text);

// Gives the Python exception `error` its `hint` as scoretone._errors.add_hint does: the
// attribute and a note "hint: ...".
void add_hint(const pybind11::handle& error, const pybind11::object& hint);

// Raises the Python exception `type` with `message` from C++ code that holds the GIL.
[[noreturn]] void raise(PyObject* type, const std::string& message);

// Issues a scoretone.ScoreWarning for each of the first shown_warnings warnings of the
// score `source` (a path, or "" for a text), and one that counts the rest, without a line;
// needs the GIL.
void warn_of(const std::vector<scoretone::Warning>& warnings, const std::string& source);
// The same for warnings already worded, which name no line (the MIDI reader's).
void warn_of(const std::vector<std::string>& warnings, const std::string& source);

}  // namespace scoretone_python
