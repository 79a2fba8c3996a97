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

constexpr const char* fields[] = {"notes", "heights", "durations"};

// A float entry, as np.loadtxt gives them, as the int it stands for; refused unless it is a
// whole number.
py::object whole_number(const std::string& name, PyObject* item) {
    const double value = PyFloat_AS_DOUBLE(item);
    if (!std::isfinite(value) || value != std::floor(value)) {
        raise(PyExc_ValueError, name + " must be a whole number, got " +
                                    py::repr(py::handle(item)).cast<std::string>());
    }
    return py::reinterpret_steal<py::object>(PyLong_FromDouble(value));
}

int entry_of(const char* list, std::size_t index, PyObject* item) {
    // Plain ints in range take the short way; anything else is converted, or refused, by
    // the rules of every integer argument.
    if (PyLong_CheckExact(item)) {
        int overflow = 0;
        const long value = PyLong_AsLongAndOverflow(item, &overflow);
        if (overflow == 0 && value >= INT_MIN && value <= INT_MAX) {
            return static_cast<int>(value);
        }
    }
    const std::string name = std::string(list) + "[" + std::to_string(index) + "]";
    if (PyFloat_Check(item)) {
        return int_of(name, whole_number(name, item));
    }
    return int_of(name, item);
}

std::vector<int> entries_of(const char* list, const py::handle& sequence) {
    // A NumPy array becomes a list of Python ints or floats at C speed.
    const py::object items = py::isinstance<py::array>(sequence)
                                 ? sequence.attr("tolist")()
                                 : py::reinterpret_borrow<py::object>(sequence);
    const std::string refusal = std::string(list) + " must be a sequence of integers";
    PyObject* const fast = PySequence_Fast(items.ptr(), refusal.c_str());
    if (fast == nullptr) {
        if (PyErr_ExceptionMatches(PyExc_TypeError)) {
            PyErr_Clear();
            raise(PyExc_TypeError, refusal + ", got " + type_name(items));
        }
        throw py::error_already_set();
    }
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
    const py::object fields_tuple = py::module_::import("collections").attr("namedtuple")(
        "Score", py::make_tuple(fields[0], fields[1], fields[2]), py::arg("module") = "scoretone");
    // A subclass without __slots__, so that a Score read from a MIDI file carries its unit.
    py::dict members;
    members["__module__"] = "scoretone";
    members["__doc__"] =
        "A score: three parallel int32 arrays, one entry per note line, as parse_music_file and "
        "parse_score_text read it; render_score and score2wav take one of any three integer "
        "sequences. `unit` is the seconds per duration unit that read_midi read, else None.";
    members["unit"] = py::none();
    py::object score = py::module_::import("builtins").attr("type")(
        "Score", py::make_tuple(fields_tuple), members);
    score.attr("to_text") = py::cpp_function(
        [](const py::handle& tuple) {
            const scoretone::Score lists = score_of_tuple(tuple);
            return scoretone::score_text(lists);
        },
        py::is_method(score), py::name("to_text"),
        py::doc(signed_doc("to_text", true,
                           R"(The score as score text: a line "NAME HEIGHT DURATION" for each note, names
with sharps ("C# 4 2"), each line ended by a line feed. parse_score_text reads it back to
the same notes, heights and durations. ValueError for an entry that a score cannot hold.)")
                    .c_str()));
    score_type = score.release().ptr();
    m.add_object("Score", py::handle(score_type));
}

py::object score_tuple(scoretone::Score&& score) {
    std::vector<std::int32_t> notes(score.notes.size());
    for (std::size_t i = 0; i < notes.size(); ++i) {
        notes[i] = static_cast<std::int32_t>(score.notes[i]);
    }
    return py::handle(score_type)(array_owning(std::move(notes)),
                                  array_owning(std::move(score.heights)),
                                  array_owning(std::move(score.durations)));
}

bool is_score_tuple(const py::handle& value) {
    return PyObject_TypeCheck(value.ptr(), reinterpret_cast<PyTypeObject*>(score_type)) != 0;
}

scoretone::Score score_of_tuple(const py::handle& score) {
    scoretone::Score lists;
    for (const int note : entries_of(fields[0], score.attr(fields[0]))) {
        lists.notes.push_back(static_cast<Note>(note));
    }
    lists.heights = entries_of(fields[1], score.attr(fields[1]));
    lists.durations = entries_of(fields[2], score.attr(fields[2]));
    return lists;
}

}  // namespace scoretone_python
