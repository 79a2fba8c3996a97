#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <pybind11/pybind11.h>

#include <scoretone/note.h>

namespace scoretone_python {

namespace py = pybind11;

// A sound that grows, over the synthesis library's own vector. Every call that works on it
// releases the GIL, so it counts, with the GIL held, who uses it meanwhile: a call that
// changes it refuses to start while another thread reads or changes it or while a buffer
// view of its samples exists (growing would leave the view dangling); a call that reads it
// refuses to start while another thread changes it.
class Sound {
public:
    std::size_t length() const;
    std::vector<float> samples() const;  // a copy
    void append_note(Note note, unsigned char height, float duration, int harmonics);
    void concatenate(const Sound& other);  // this one included
    void concatenate(const std::vector<float>& samples);
    // save_audio's file at `path`, replaced only once complete, as score2wav replaces its
    // output; a failure is a scoretone::FileError with the system's reason.
    void save(const std::string& path) const;

    // The buffer protocol's two slots: a view is C-contiguous float32, writable, and keeps
    // `owner`, the Python object of this sound, alive; `view->internal` is this sound.
    int export_buffer(PyObject* owner, Py_buffer* view, int flags);
    void release_buffer();

private:
    class Reading;
    class Changing;

    std::vector<float> samples_;
    std::size_t exports_ = 0;          // buffer views alive
    mutable std::size_t readers_ = 0;  // calls reading it with the GIL released
    bool changing_ = false;            // a call changing it with the GIL released
    Py_ssize_t view_shape_ = 0;        // the length of every view: fixed while views exist
    Py_ssize_t view_stride_ = sizeof(float);
};

// The Sound that `object`, a Python Sound, holds, or null when it holds none: one made with
// Sound.__new__ alone was never given one by __init__.
Sound* initialised_sound(const py::handle& object);

// The same, or TypeError when `object` is not a Sound or was never initialised.
Sound& sound_of(const py::handle& object);

}  // namespace scoretone_python
