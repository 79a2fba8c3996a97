#include "errors.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <pybind11/pybind11.h>

#include <scoretone/scoretone.h>

#include "bindings.h"

namespace scoretone_python {

namespace {

// scoretone.ScoreError and scoretone.FileError (scoretone/_errors.py), looked up once with
// the module; the references are never dropped, so the types outlive every translation.
PyObject* score_error = nullptr;
PyObject* file_error = nullptr;
PyObject* score_warning = nullptr;

void set_error(PyObject* type, const std::string& message) {
    PyErr_SetObject(type, text_of(message).ptr());
}

void set_instance(PyObject* type, const py::object& instance) {
    PyErr_SetObject(type, instance.ptr());
}

py::object path_or_none(const std::string& path) {
    return path.empty() ? py::none() : text_of(path);
}

void set_file_error(const std::string& message, const std::string& path, int error_number) {
    set_instance(file_error,
                 py::handle(file_error)(text_of(message),
                                     error_number != 0 ? py::object(py::int_(error_number))
                                                       : py::object(py::none()),
                                     path_or_none(path)));
}

// scoretone's and the libraries' exceptions as Python's own kinds, their messages unchanged.
void translate(std::exception_ptr thrown) {
    try {
        std::rethrow_exception(thrown);
    } catch (const py::builtin_exception&) {
        throw;  // raised by the bindings themselves: pybind11 translates it
    } catch (const scoretone::ScoreError& error) {
        const auto line = error.line();
        const py::object line_or_none = line ? py::object(py::int_(*line)) : py::object(py::none());
        const py::object hint = error.hint().empty() ? py::none() : text_of(error.hint());
        set_instance(score_error, py::handle(score_error)(text_of(error.message()), line_or_none,
                                                          path_or_none(error.source()), hint));
    } catch (const scoretone::FileError& error) {
        set_file_error(error.what(), error.path(), error.error_number());
    } catch (const scoretone::SettingError& error) {
        // Names the parameter: "unit must be ...", with the hint as a ScoreError has it.
        const py::object refusal = py::handle(PyExc_ValueError)(text_of(error.what()));
        if (!error.hint().empty()) {
            add_hint(refusal, text_of(error.hint()));
        }
        set_instance(PyExc_ValueError, refusal);
    } catch (const scoretone::TooLong& error) {
        set_error(PyExc_ValueError, error.what());
    } catch (const std::invalid_argument& error) {
        set_error(PyExc_ValueError, error.what());  // an entry of a Score that the library refuses
    } catch (const std::length_error& error) {
        set_error(PyExc_ValueError, error.what());  // a duration without a valid sample count
    }
}

// Raises when the warnings filter makes an error of it.
void warn_one(const std::string& message, const py::object& line, const std::string& source) {
    py::module_::import("warnings")
        .attr("warn")(py::handle(score_warning)(text_of(message), line, path_or_none(source)));
}

PyObject* error_type(const py::module_& errors, const char* name) {
    return py::object(errors.attr(name)).release().ptr();
}

}  // namespace

py::object text_of(const std::string& text) {
    PyObject* const decoded =
        PyUnicode_DecodeFSDefaultAndSize(text.data(), static_cast<Py_ssize_t>(text.size()));
    if (decoded == nullptr) {
        throw py::error_already_set();
    }
    return py::reinterpret_steal<py::object>(decoded);
}

void add_hint(const py::handle& error, const py::object& hint) {
    py::module_::import("scoretone._errors").attr("add_hint")(error, hint);
}

void raise(PyObject* type, const std::string& message) {
    PyErr_SetString(type, message.c_str());
    throw py::error_already_set();
}

namespace {

// Issues the first shown_warnings of `count` warnings, `issue(i)` issuing warning i, then
// one that counts the rest. Each raises when the warnings filter makes an error of it.
void warn_shown(std::size_t count, const std::string& source,
                const std::function<void(std::size_t)>& issue) {
    const std::size_t shown = std::min(count, scoretone::shown_warnings);
    for (std::size_t i = 0; i < shown; ++i) {
        issue(i);
    }
    if (count > shown) {
        warn_one(scoretone::more_warnings_message(count - shown), py::none(), source);
    }
}

}  // namespace

void warn_of(const std::vector<scoretone::Warning>& warnings, const std::string& source) {
    warn_shown(warnings.size(), source, [&](std::size_t i) {
        // A warning of the whole sound names no line.
        const py::object line =
            warnings[i].line > 0 ? py::object(py::int_(warnings[i].line)) : py::none();
        warn_one(scoretone::warning_message(warnings[i]), line, source);
    });
}

void warn_of(const std::vector<std::string>& warnings, const std::string& source) {
    warn_shown(warnings.size(), source,
               [&](std::size_t i) { warn_one(warnings[i], py::none(), source); });
}

void bind_errors(py::module_& m) {
    const py::module_ errors = py::module_::import("scoretone._errors");
    score_error = error_type(errors, "ScoreError");
    file_error = error_type(errors, "FileError");
    score_warning = error_type(errors, "ScoreWarning");
    m.add_object("ScoreError", py::handle(score_error));
    m.add_object("FileError", py::handle(file_error));
    m.add_object("ScoreWarning", py::handle(score_warning));
    py::register_exception_translator(translate);
}

}  // namespace scoretone_python
