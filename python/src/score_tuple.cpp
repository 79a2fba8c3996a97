/*
 * Converts scores between the library's struct and Python's Score type, which bind_score_tuple
 * must have looked up before the other functions use it. Toward Python, the lists become arrays
 * that own their data. Toward C++, each list is walked entry by entry, and an entry that is no
 * fitting integer raises with its list and index. All of it handles Python objects, so it needs
 * the GIL.
 */
#include "score_tuple.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <pybind11/numpy.h>

#include "arguments.h"
#include "arrays.h"
#include "errors.h"
#include "signatures.h"

namespace scoretone_python {

namespace {

// The type, made once with the module and never dropped.
PyObject* score_type = nullptr;

// score_of_tuple uses these by position, both to fetch the attribute and to name the list in
// errors, so their order must stay.
constexpr const char* fields[] = {"notes", "heights", "durations"};

// A float entry, as np.loadtxt gives them, as the int it stands for; refused unless it is a
// whole number.
py::object whole_number(const std::string& name, PyObject* item) {
    const double value = PyFloat_AS_DOUBLE(item);
    // Infinity equals its own floor, so it needs the separate isfinite test. 4.0 passes and 4.5 is
    // refused.
    if (!std::isfinite(value) || value != std::floor(value)) {
        raise(PyExc_ValueError, name + " must be a whole number, got " +
                                    py::repr(py::handle(item)).cast<std::string>());
    }
    // The size is not limited here: 1e10 becomes 10000000000, and int_of has to deal with it.
    return py::reinterpret_steal<py::object>(PyLong_FromDouble(value));
}

int entry_of(const char* list, std::size_t index, PyObject* item) {
    // Plain ints in range take the short way; anything else is converted, or refused, by
    // the rules of every integer argument.
    if (PyLong_CheckExact(item)) {
        int overflow = 0;
        // On overflow this sets the flag and leaves no Python error pending, so the code can go on
        // to int_of. The test against INT_MIN and INT_MAX is still needed where long is wider than
        // int.
        const long value = PyLong_AsLongAndOverflow(item, &overflow);
        if (overflow == 0 && value >= INT_MIN && value <= INT_MAX) {
            return static_cast<int>(value);
        }
    }
    // Built only off the short way, so ordinary entries cost no string. Index 3 of heights is
    // named "heights[3]".
    const std::string name = std::string(list) + "[" + std::to_string(index) + "]";
    if (PyFloat_Check(item)) {
        return int_of(name, whole_number(name, item));
    }
    return int_of(name, item);
}

// Returns the entries of a list, tuple, NumPy array or other iterable as ints; an empty one gives
// an empty vector. A zero-dimensional array turns into a bare number in tolist and is then refused
// as no sequence.
std::vector<int> entries_of(const char* list, const py::handle& sequence) {
    // A NumPy array becomes a list of Python ints or floats at C speed.
    const py::object items = py::isinstance<py::array>(sequence)
                                 ? sequence.attr("tolist")()
                                 : py::reinterpret_borrow<py::object>(sequence);
    const std::string refusal = std::string(list) + " must be a sequence of integers";
    PyObject* const fast = PySequence_Fast(items.ptr(), refusal.c_str());
    if (fast == nullptr) {
        // A TypeError is replaced by one that names the type given; other errors, raised while the
        // object is iterated, reach the caller unchanged.
        if (PyErr_ExceptionMatches(PyExc_TypeError)) {
            PyErr_Clear();
            raise(PyExc_TypeError, refusal + ", got " + type_name(items));
        }
        throw py::error_already_set();
    }
    // Holds the list or tuple that `entries` points into, and drops the reference also when
    // entry_of raises.
    const auto owned = py::reinterpret_steal<py::object>(fast);
    const auto size = static_cast<std::size_t>(PySequence_Fast_GET_SIZE(fast));
    PyObject** const entries = PySequence_Fast_ITEMS(fast);
    std::vector<int> values(size);
    for (std::size_t i = 0; i < size; ++i) {
        values[i] = entry_of(list, i, entries[i]);
    }
    return values;
}

}  // namespace

void bind_score_tuple(py::module_& m) {
    score_type = py::object(py::module_::import("scoretone._score").attr("Score")).release().ptr();
    define(
        m, "_score_entries",
        [](const std::string& list, const py::handle& sequence) {
            const std::vector<int> entries = entries_of(list.c_str(), sequence);
            return array_owning(std::vector<std::int32_t>(entries.begin(), entries.end()));
        },
        "The entries of `sequence`, the list `list` of a Score, as an int32 array, each refused "
        "by its list and index when it is no integer that an int32 holds.",
        py::arg("list"), py::arg("sequence"));
    define(
        m, "_score_text",
        [](const py::handle& score) { return scoretone::score_text(score_of_tuple(score)); },
        "The score text of the Score `score`, as Score.to_text gives it.", py::arg("score"));
}

// Takes the score apart: the notes are copied, because they are enum values and the array holds
// int32, while the other lists are moved into their arrays.
py::object score_tuple(scoretone::Score&& score) {
    std::vector<std::int32_t> notes(score.notes.size());
    for (std::size_t i = 0; i < notes.size(); ++i) {
        notes[i] = static_cast<std::int32_t>(score.notes[i]);
    }
    const py::object path = score.source.empty() ? py::object(py::none()) : text_of(score.source);
    py::tuple warnings(score.warnings.size());
    for (std::size_t i = 0; i < score.warnings.size(); ++i) {
        warnings[i] = text_of(scoretone::warning_message(score.warnings[i]));
    }
    return py::handle(score_type)(array_owning(std::move(notes)),
                                  array_owning(std::move(score.heights)),
                                  array_owning(std::move(score.durations)),
                                  py::arg("lines") = array_owning(std::move(score.lines)),
                                  py::arg("path") = path, py::arg("warnings") = warnings);
}

// An instance of a subclass counts too, but a plain tuple of three lists does not.
bool is_score_tuple(const py::handle& value) {
    return PyObject_TypeCheck(value.ptr(), reinterpret_cast<PyTypeObject*>(score_type)) != 0;
}

scoretone::Score score_of_tuple(const py::handle& score) {
    scoretone::Score lists;
    for (const int note : entries_of(fields[0], score.attr(fields[0]))) {
        // The cast checks no range; ScoreArgument::read has check_score look at the result.
        lists.notes.push_back(static_cast<Note>(note));
    }
    lists.heights = entries_of(fields[1], score.attr(fields[1]));
    lists.durations = entries_of(fields[2], score.attr(fields[2]));
    // The reader's lines and path, unless the lists have changed length since.
    const py::object lines = score.attr("lines");
    if (!lines.is_none()) {
        lists.lines = entries_of("lines", lines);
        // Line i belongs to note i, so 3 lines for 4 notes cannot be matched and are dropped. The
        // test below then leaves out the path as well, since a source without lines would point at
        // a file the notes may no longer agree with.
        if (lists.lines.size() != lists.notes.size()) {
            lists.lines.clear();
        }
    }
    const py::object path = score.attr("path");
    if (!path.is_none() && !lists.lines.empty()) {
        lists.source = path_of(path, "path", "str");
    }
    return lists;
}

}  // namespace scoretone_python
