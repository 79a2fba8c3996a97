#pragma once

#include <pybind11/pybind11.h>

#include <scoretone/scoretone.h>

namespace scoretone_python {

namespace py = pybind11;

// The named tuple Score(notes, heights, durations) in which the package hands scores out and
// takes them in.

// Looks the type up in scoretone._score, and adds to the module `m` the conversion of its
// lists that Score() calls.
void bind_score_tuple(py::module_& m);

// `score` as a Score of three int32 arrays, the heights and durations without a copy.
py::object score_tuple(scoretone::Score&& score);

bool is_score_tuple(const py::handle& value);

// The lists of a Score, each any sequence of integers: a NumPy array, a list, a tuple. An
// entry that is no integer, or that no C int holds, is refused by its list and index:
// TypeError "notes[2] must be an integer, got float", ValueError for the range. The values
// themselves are left for the library to check.
scoretone::Score score_of_tuple(const py::handle& score);

}  // namespace scoretone_python
