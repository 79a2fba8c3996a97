#include "bindings.h"

PYBIND11_MODULE(_scoretone, m) {
    m.doc() = "Scores to sound: the staffreader and tonewright libraries, their samples in NumPy.";
    scoretone_python::bind_errors(m);
    scoretone_python::bind_notes(m);
    scoretone_python::bind_scores(m);
    scoretone_python::bind_sound(m);
}
