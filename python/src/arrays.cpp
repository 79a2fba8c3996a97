#include "arrays.h"

#include <string>

#include "errors.h"

namespace scoretone_python {

std::vector<float> samples_from(const py::handle& samples) {
    const py::module_ numpy = py::module_::import("numpy");
    const py::array array = numpy.attr("asarray")(samples);
    const py::dtype float32 = py::dtype::of<float>();
    if (!numpy.attr("can_cast")(array.dtype(), float32, "safe").cast<bool>()) {
        raise(PyExc_TypeError, "samples must be float32 or convert to it safely, got " +
                                   std::string(py::str(array.dtype())));
    }
    if (array.ndim() != 1) {
        raise(PyExc_ValueError, "samples must be one-dimensional, got " +
                                    std::to_string(array.ndim()) + " dimensions");
    }
    // float32 of any layout as it is; a narrower type converted first.
    const auto floats = py::array_t<float>::ensure(array);
    if (!floats) {
        throw py::error_already_set();
    }
    std::vector<float> copy;
    if (floats.flags() & py::array::c_style) {
        copy.assign(floats.data(), floats.data() + floats.size());
        return copy;
    }
    const auto view = floats.unchecked<1>();
    copy.reserve(static_cast<std::size_t>(view.shape(0)));
    for (py::ssize_t i = 0; i < view.shape(0); ++i) {
        copy.push_back(view(i));
    }
    return copy;
}

}  // namespace scoretone_python
