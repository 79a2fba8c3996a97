#include "arrays.h"

#include <string>

#include "errors.h"

namespace scoretone_python {

py::array_t<float> float_samples(const char* name, const py::handle& samples) {
    const py::array array = py::module_::import("numpy").attr("asarray")(samples);
    const std::string type = py::str(array.dtype());
    switch (array.dtype().kind()) {
        case 'f':
            break;
        case 'b':
        case 'i':
        case 'u':
            // The library scales by 32767 when it writes 16-bit PCM: dividing by it gives
            // back the very same PCM.
            raise(PyExc_TypeError, std::string(name) + " must be floating-point, got " + type +
                                       " (16-bit PCM becomes floats as pcm / 32767)");
        default:
            raise(PyExc_TypeError,
                  std::string(name) + " must be real floating-point numbers, got " + type);
    }
    if (array.ndim() != 1) {
        raise(PyExc_ValueError, std::string(name) + " must be one-dimensional, got " +
                                    std::to_string(array.ndim()) + " dimensions");
    }
    // float32 in C order as it is, any other the converted copy that astype would make;
    // numpy's own error, such as MemoryError for a copy too large, passes through.
    return py::array_t<float, py::array::c_style | py::array::forcecast>(array);
}

std::vector<float> samples_from(const char* name, const py::handle& samples) {
    const py::array_t<float> floats = float_samples(name, samples);
    return std::vector<float>(floats.data(), floats.data() + floats.size());
}

}  // namespace scoretone_python
