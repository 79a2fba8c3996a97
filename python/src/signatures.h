#pragma once

#include <string>
#include <utility>

#include <pybind11/pybind11.h>

namespace scoretone_python {

namespace py = pybind11;

// pybind11 gives a function no signature that inspect.signature and help() can read, but
// CPython reads one from the first line of a builtin's docstring: "name(a, b=1)\n--\n\n".
// define() makes that line from the very arguments a function or method is defined with,
// so that the names and defaults shown are the ones it takes. The module turns pybind11's
// own signature line off (py::options), which would come first.

namespace signature_text {

inline std::string parameter(const py::arg& argument) {
    return argument.name;
}

inline std::string parameter(const py::arg_v& argument) {
    return std::string(argument.name) + "=" + std::string(py::repr(argument.value));
}

}  // namespace signature_text

// `doc` behind the signature line of `name`, whose parameters are `self` (for a method)
// and then `arguments`.
template <typename... Arguments>
std::string signed_doc(const std::string& name, bool method, const char* doc,
                       const Arguments&... arguments) {
    std::string parameters = method ? "self" : "";
    ((parameters += (parameters.empty() ? "" : ", ") + signature_text::parameter(arguments)), ...);
    return name + "(" + parameters + ")\n--\n\n" + doc;
}

template <typename Function, typename... Arguments>
void define(py::module_& scope, const char* name, Function&& function, const char* doc,
            const Arguments&... arguments) {
    scope.def(name, std::forward<Function>(function), arguments...,
              signed_doc(name, false, doc, arguments...).c_str());
}

// A method whose function takes the Python object `self` first, then `arguments`.
template <typename Class, typename Function, typename... Arguments>
void define(py::class_<Class>& scope, const char* name, Function&& function, const char* doc,
            const Arguments&... arguments) {
    scope.def(name, std::forward<Function>(function), arguments...,
              signed_doc(name, true, doc, arguments...).c_str());
}

}  // namespace scoretone_python
