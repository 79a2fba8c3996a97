#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <pybind11/numpy.h>

namespace scoretone_python {

namespace py = pybind11;

// A 1-D array over the very elements of `values`, without a copy: the vector moves to the
// heap, owned by a capsule that the array holds and that frees it with the array.
template <typename Element>
py::array_t<Element> array_owning(std::vector<Element>&& values) {
    auto owned = std::make_unique<std::vector<Element>>(std::move(values));
    const Element* const data = owned->data();
    const auto length = static_cast<py::ssize_t>(owned->size());
    const py::capsule owner(owned.get(),
                            [](void* vector) { delete static_cast<std::vector<Element>*>(vector); });
    owned.release();
    return py::array_t<Element>(length, data, owner);
}

// The argument `name`, a 1-D array or sequence of real floating-point numbers of any width,
// layout and byte order, as a C-contiguous float32 array, converted as NumPy's
// astype(numpy.float32) converts (the very array when it is one already). TypeError for
// integers and booleans (samples are floats, not PCM), complex numbers and anything else,
// ValueError for another number of dimensions; so what is refused is refused before any
// file or sound is touched.
py::array_t<float> float_samples(const char* name, const py::handle& samples);

// The same as a vector of its own.
std::vector<float> samples_from(const char* name, const py::handle& samples);

}  // namespace scoretone_python
