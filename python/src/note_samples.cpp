#include "note_samples.h"

#include <stdexcept>

#include <pybind11/pybind11.h>
#include <scoretone/tonewright.h>

namespace scoretone_python {

std::vector<float> note_samples(Note note, unsigned char height, float duration, int harmonics) {
    try {
        return create_note(note, height, duration, harmonics);
    } catch (const std::runtime_error& error) {
        throw pybind11::value_error(error.what());
    }
}

}  // namespace scoretone_python
