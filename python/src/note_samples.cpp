/*
 * Renders one note through the library, turning a std::runtime_error it throws into pybind11's
 * value_error.
 */
#include "note_samples.h"

#include <stdexcept>

#include <pybind11/pybind11.h>

#include <scoretone/scoretone.h>

namespace scoretone_python {

std::vector<float> note_samples(Note note, unsigned char height, float duration, int harmonics,
                                const std::function<void()>& interruption_point) {
    try {
        return scoretone::render_note(note, height, duration, harmonics, interruption_point);
    } catch (const std::runtime_error& error) {
        // This is a plain C++ exception that pybind11 turns into ValueError later, so throwing it
        // needs no GIL.
        throw pybind11::value_error(error.what());
    }
}

}  // namespace scoretone_python
