#pragma once

#include <string>

#include <pybind11/pybind11.h>

#include <scoretone/scoretone.h>

namespace scoretone_python {

namespace py = pybind11;

// Every argument of the package arrives as a Python object and is converted here, so that
// one of the wrong type or out of range raises an error that names its parameter: TypeError
// for another type, ValueError for an integer that the parameter's C++ type does not hold,
// OverflowError for a number too large for a float.

// The name of the type of `value`, for messages: "str", "numpy.float64".
std::string type_name(const py::handle& value);

// A path given as str, bytes or os.PathLike, in the file system's encoding. Another type is
// a TypeError that names the parameter `name` and the types it takes, `accepted`.
std::string path_of(const py::handle& path, const char* name = "path",
                    const char* accepted = "str, bytes or os.PathLike");

// An integer argument that a C int holds; `name` names it in errors: "durations[3]".
int int_of(const std::string& name, const py::handle& value);

// A note as the synthesis library takes it: a Note or its int value, as a C int.
int note_of(const py::handle& note);

// A note's height as a score holds it: 0 to 8.
unsigned char height_of(const py::handle& height);

// create_note's duration in seconds: any real number, as a float.
float duration_of(const py::handle& duration);

// The count of partials of a note or a render: 1 to scoretone::max_harmonics, refused as
// score2wav refuses --harmonics (a SettingError naming the parameter).
int partials_of(const py::handle& harmonics);

// The settings of render_score, checked once as the command line of score2wav checks them;
// jobs None: 0, the library's one per core.
scoretone::CheckedSettings render_settings(const py::handle& unit, const py::handle& harmonics,
                                           const py::handle& jobs = py::none());

}  // namespace scoretone_python
