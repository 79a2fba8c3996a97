#include "errors.h"

#include <charconv>
#include <exception>
#include <stdexcept>
#include <string>

#include "bindings.h"
#include <road/settings.h>

namespace scoretone_python {

namespace {

// scoretone.ScoreError, made once with the module; the reference is never dropped, so the
// type outlives every translation.
PyObject* score_error = nullptr;

bool starts_with(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// The number N of a score's "Line N: ..." message, or -1 when `message` is not one.
long long line_number(const std::string& message) {
    constexpr char prefix[] = "Line ";
    if (!starts_with(message, prefix)) {
        return -1;
    }
    const char* const digits = message.data() + sizeof prefix - 1;
    const char* const end = message.data() + message.size();
    long long line = 0;
    const auto [stop, error] = std::from_chars(digits, end, line);
    return error == std::errc() && stop != digits && stop < end && *stop == ':' ? line : -1;
}

// The message as Python text; a path in it decodes as os.fsdecode would, so it reads back
// as the path that was given.
py::object text_of(const std::string& message) {
    return py::reinterpret_steal<py::object>(
        PyUnicode_DecodeFSDefaultAndSize(message.data(), static_cast<Py_ssize_t>(message.size())));
}

void set_error(PyObject* type, const std::string& message) {
    const py::object text = text_of(message);
    if (text) {
        PyErr_SetObject(type, text.ptr());
    }
}

// The libraries' exceptions as Python's own kinds, with their messages unchanged: a score
// line error as ScoreError with its line, a file that cannot be read or written as OSError,
// a note that cannot be rendered as ValueError.
void translate(std::exception_ptr thrown) {
    try {
        std::rethrow_exception(thrown);
    } catch (const py::builtin_exception&) {
        throw;  // raised by the bindings themselves: pybind11 translates it
    } catch (const road::SettingError& error) {
        set_error(PyExc_ValueError, error.what());  // names the parameter: "unit must be ..."
    } catch (const std::length_error& error) {
        set_error(PyExc_ValueError, error.what());
    } catch (const std::runtime_error& error) {
        const std::string message = error.what();
        const long long line = line_number(message);
        if (line >= 0) {
            const py::object text = text_of(message);
            if (!text) {
                return;
            }
            py::object instance = py::handle(score_error)(text);
            instance.attr("line") = line;
            PyErr_SetObject(score_error, instance.ptr());
        } else if (starts_with(message, "parse_music_file: ") ||
                   starts_with(message, "save_audio: ")) {
            set_error(PyExc_OSError, message);
        } else if (starts_with(message, "create_note: ")) {
            set_error(PyExc_ValueError, message);
        } else {
            set_error(PyExc_RuntimeError, message);
        }
    }
}

}  // namespace

void raise(PyObject* type, const std::string& message) {
    PyErr_SetString(type, message.c_str());
    throw py::error_already_set();
}

void bind_errors(py::module_& m) {
    const py::dict defaults;
    defaults["line"] = py::none();
    score_error = PyErr_NewExceptionWithDoc(
        "scoretone.ScoreError",
        "A line of a score file that cannot be read; `line` is its number, counted from 1.",
        PyExc_ValueError, defaults.ptr());
    if (score_error == nullptr) {
        throw py::error_already_set();
    }
    m.add_object("ScoreError", py::handle(score_error));
    py::register_exception_translator(translate);
}

}  // namespace scoretone_python
