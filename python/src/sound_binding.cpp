#include <exception>

#include <scoretone/tonewright.h>

#include "arguments.h"
#include "arrays.h"
#include "bindings.h"
#include "sound.h"

namespace scoretone_python {

namespace {

// The buffer protocol's slots, from C: no C++ exception may leave them.
int get_buffer(PyObject* self, Py_buffer* view, int flags) {
    try {
        return py::handle(self).cast<Sound&>().export_buffer(self, view, flags);
    } catch (py::error_already_set& error) {
        error.restore();
    } catch (const std::exception& error) {
        PyErr_SetString(PyExc_BufferError, error.what());
    }
    view->obj = nullptr;
    return -1;
}

void release_buffer(PyObject*, Py_buffer* view) {
    static_cast<Sound*>(view->internal)->release_buffer();
}

void enable_buffer(PyHeapTypeObject* type) {
    type->as_buffer.bf_getbuffer = get_buffer;
    type->as_buffer.bf_releasebuffer = release_buffer;
    type->ht_type.tp_as_buffer = &type->as_buffer;
}

// NumPy ignores a refused buffer and makes an object array instead; this asks again, so
// that the error is raised.
py::object array_of(const py::object& sound, const py::object& dtype, const py::object& copy) {
    const py::object memoryview = py::module_::import("builtins").attr("memoryview")(sound);
    py::object array = py::module_::import("numpy").attr("asarray")(memoryview, dtype);
    return py::bool_(copy) ? array.attr("copy")() : array;
}

void save_audio_of(const py::object& path, const py::object& samples) {
    const std::string file = path_of(path);
    if (py::isinstance<Sound>(samples)) {
        samples.cast<const Sound&>().save(file);
        return;
    }
    const std::vector<float> sound = samples_from("samples", samples);
    const py::gil_scoped_release unlocked;
    save_audio(file, sound);
}

}  // namespace

void bind_sound(py::module_& m) {
    py::class_<Sound>(m, "Sound", py::custom_type_setup(enable_buffer),
        R"(A mono sound at 44100 samples per second that grows note by note, over the
synthesis library's own sample vector. It has the buffer protocol: ``numpy.asarray(sound)``
is a writable float32 view of its samples, not a copy. While such a view exists the sound
cannot grow (BufferError); while one thread works on it, another cannot change it
(RuntimeError).)")
        .def(py::init<>(), "An empty sound.")
        .def("__len__", &Sound::length, "The number of samples.")
        .def("__array__", &array_of, py::arg("dtype") = py::none(), py::arg("copy") = py::none(),
             "The samples as a NumPy array through the buffer protocol; NumPy turns here only "
             "when the buffer is refused, so that the refusal reaches the caller.")
        .def(
            "append_note",
            [](Sound& sound, int note, long long height, float duration, int harmonics) {
                sound.append_note(static_cast<Note>(note), height_of(height), duration, harmonics);
            },
            py::arg("note"), py::arg("height"), py::arg("duration"), py::arg("harmonics"),
            "Renders a note as create_note does and appends it; on failure the sound is left as "
            "it was.")
        .def("concatenate", &Sound::concatenate, py::arg("other"),
             "Appends a copy of `other`: a Sound (this one included), or a 1-D array or "
             "sequence of floats in [-1, 1], converted to float32 as save_audio converts it.")
        .def(
            "save", [](const Sound& sound, const py::object& path) { sound.save(path_of(path)); },
            py::arg("path"), "Writes the sound as save_audio does.");

    m.def("save_audio", &save_audio_of, py::arg("path"), py::arg("samples"),
          R"(Writes `samples` to `path` as a 16-bit mono PCM WAV file at 44100 Hz, replacing
any existing file. `samples` is a Sound or a 1-D array or sequence of floats in [-1, 1] of any
floating-point type, converted to float32 as NumPy's astype converts it. Anything else is
refused before any file is touched: TypeError for integers or booleans (16-bit PCM becomes
floats as pcm / 32767), complex numbers or other objects, ValueError for another number of
dimensions. OSError when the file cannot be written.)");
}

}  // namespace scoretone_python
