/*
 * Turns Python arguments into C++ values, so that what is refused is refused with an error that
 * names the parameter. Integers pass through integer_of, which keeps a saturated value beside its
 * exact text; the fixed ranges are then checked by integer_in, while harmonics and jobs go with
 * their text to the scoretone library's own checks. Reals pass through real_of and paths through
 * path_of. Each of these replaces Python's TypeError with one of its own wording and lets errors
 * such as one raised inside `__index__` through unchanged.
 */
#include "arguments.h"

#include <climits>
#include <limits>
#include <type_traits>

#include <scoretone/note.h>

#include <scoretone/scoretone.h>

#include "errors.h"

namespace scoretone_python {

namespace {

// An integer argument: anything with __index__, as Python's and NumPy's integers, with its
// value saturated to long long (a value beyond is out of every range here) and its exact
// decimal text for messages.
struct Integer {
    long long value;
    std::string text;
};

Integer integer_of(const std::string& name, const py::handle& argument) {
    PyObject* const index = PyNumber_Index(argument.ptr());
    if (index == nullptr) {
        if (!PyErr_ExceptionMatches(PyExc_TypeError)) {
            throw py::error_already_set();
        }
        // The pending TypeError is cleared before another is raised in its place. The code below
        // relies on raise not returning, since index is null here.
        PyErr_Clear();
        raise(PyExc_TypeError, name + " must be an integer, got " + type_name(argument));
    }
    const auto integer = py::reinterpret_steal<py::object>(index);
    int overflow = 0;
    const long long value = PyLong_AsLongLongAndOverflow(integer.ptr(), &overflow);
    // On overflow the call returns -1 and sets no exception, so only the flag's sign tells which
    // end to saturate to: 2**70 gives LLONG_MAX, with the text still reading
    // 1180591620717411303424.
    return {overflow > 0 ? LLONG_MAX : overflow < 0 ? LLONG_MIN : value,
            py::str(integer)};
}

// An integer argument from `low` to `high`.
long long integer_in(const std::string& name, const py::handle& argument, long long low,
                     long long high) {
    const Integer integer = integer_of(name, argument);
    // Saturated values are refused only while the bounds lie inside those of long long; a `high`
    // of LLONG_MAX would let 2**70 through.
    if (integer.value < low || integer.value > high) {
        raise(PyExc_ValueError, name + " must be from " + std::to_string(low) + " to " +
                                    std::to_string(high) + ", got " + integer.text);
    }
    return integer.value;
}

// An integer argument that the C++ type `Number` holds.
template <typename Number>
Number integer_as(const std::string& name, const py::handle& argument) {
    // Both limits of Number must fit in long long, or the casts would change the range.
    return static_cast<Number>(
        integer_in(name, argument, static_cast<long long>(std::numeric_limits<Number>::min()),
                   static_cast<long long>(std::numeric_limits<Number>::max())));
}

// A real argument: anything float() takes but text.
double real_of(const char* name, const py::handle& argument) {
    const double real = PyFloat_AsDouble(argument.ptr());
    // -1.0 is also an ordinary result, so only a pending exception marks a failure.
    if (real == -1.0 && PyErr_Occurred()) {
        if (PyErr_ExceptionMatches(PyExc_TypeError)) {
            PyErr_Clear();
            raise(PyExc_TypeError,
                  std::string(name) + " must be a real number, got " + type_name(argument));
        }
        if (PyErr_ExceptionMatches(PyExc_OverflowError)) {
            PyErr_Clear();
            raise(PyExc_OverflowError, std::string(name) + " is too large for a float");
        }
        throw py::error_already_set();
    }
    return real;
}

}  // namespace

std::string type_name(const py::handle& value) {
    return Py_TYPE(value.ptr())->tp_name;
}

std::string path_of(const py::handle& path, const char* name, const char* accepted) {
    PyObject* encoded = nullptr;
    // As os.fsencode, and refusing a NUL, which would cut the libraries' C string short.
    if (PyUnicode_FSConverter(path.ptr(), &encoded) == 0) {
        // A path with a NUL raises ValueError, which leaves here as it is.
        if (!PyErr_ExceptionMatches(PyExc_TypeError)) {
            throw py::error_already_set();
        }
        PyErr_Clear();
        raise(PyExc_TypeError,
              std::string(name) + " must be " + accepted + ", got " + type_name(path));
    }
    // The converter handed over a new reference, which the temporary bytes object releases once
    // the string is copied out.
    return py::reinterpret_steal<py::bytes>(encoded);
}

int int_of(const std::string& name, const py::handle& value) {
    return integer_as<int>(name, value);
}

int note_of(const py::handle& note) {
    // The range is that of the enum's underlying type, not of its enumerators: 12 passes here.
    return integer_as<std::underlying_type_t<Note>>("note", note);
}

unsigned char height_of(const py::handle& height) {
    return static_cast<unsigned char>(
        integer_in("height", height, scoretone::min_height, scoretone::max_height));
}

float duration_of(const py::handle& duration) {
    return static_cast<float>(real_of("duration", duration));
}

int partials_of(const py::handle& harmonics) {
    const Integer partials = integer_of("harmonics", harmonics);
    return scoretone::checked_harmonics(partials.value, partials.text);
}

scoretone::CheckedSettings render_settings(const py::handle& unit, const py::handle& harmonics,
                                           const py::handle& jobs) {
    const double seconds = real_of("unit", unit);
    scoretone::CheckedSettings settings;
    // The text comes from the converted float, so a unit given as 1 is quoted as 1.0.
    settings.set_unit(seconds, py::repr(py::float_(seconds)));
    const Integer partials = integer_of("harmonics", harmonics);
    settings.set_harmonics(partials.value, partials.text);
    // None skips the setter, leaving the count that settings started with.
    if (!jobs.is_none()) {
        const Integer count = integer_of("jobs", jobs);
        settings.set_jobs(count.value, count.text);
    }
    return settings;
}

}  // namespace scoretone_python
