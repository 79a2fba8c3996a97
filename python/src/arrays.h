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

// A copy of a 1-D float32 array-like, in one pass. TypeError for an element type that does
// not convert to float32 safely, ValueError for any other number of dimensions; so what is
// refused is refused before any file or sound is touched.
std::vector<float> samples_from(const py::handle& samples);

}  // namespace scoretone_python
