#include <pybind11/numpy.h>

#include <scoretone/scoretone.h>

#include "bindings.h"

PYBIND11_MODULE(_scoretone, m) {
    m.doc() = "Scores to sound: the staffreader and tonewright libraries, their samples in NumPy.";
    // The signature of every function is the first line of its docstring (signatures.h), in
    // place of pybind11's, which inspect cannot read.
    pybind11::options options;
    options.disable_function_signatures();
    // pybind11 looks NumPy's C interface up when it first makes an array, in a function-local
    // static whose lookup imports NumPy and so may let other threads run: threads that made
    // their first arrays at once would deadlock there. The import of this module does it.
    static_cast<void>(pybind11::dtype::of<float>());
    m.attr("__version__") = SCORETONE_VERSION;
    m.attr("SAMPLE_RATE") = static_cast<int>(scoretone::samples_per_second());
    scoretone_python::bind_errors(m);
    scoretone_python::bind_notes(m);
    scoretone_python::bind_scores(m);
    scoretone_python::bind_midi(m);
    scoretone_python::bind_settings(m);
    scoretone_python::bind_sound(m);
}
