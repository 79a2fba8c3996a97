/*
 * Binds Sound to Python, with its buffer protocol, NumPy conversion, pickling and notebook player,
 * and the two functions beneath save_audio. Methods reach the C++ object through sound_of, which
 * refuses one that was never initialised, and then call Sound, whose own counters decide whether
 * the call may go ahead. A buffer view raises the export count when it is taken and lowers it when
 * it is released, and the sound can grow only while that count is zero. Samples from other Python
 * objects are converted to a float vector before they are appended or saved.
 */
#include <exception>

#include <scoretone/scoretone.h>

#include "arguments.h"
#include "arrays.h"
#include "bindings.h"
#include "errors.h"
#include "interruption.h"
#include "signatures.h"
#include "sound.h"

namespace scoretone_python {

namespace {

// The buffer protocol's slots, from C: no C++ exception may leave them.
int get_buffer(PyObject* self, Py_buffer* view, int flags) {
    try {
        // When export_buffer refuses, it has set the Python error itself, so its -1 is passed
        // straight on.
        return sound_of(self).export_buffer(self, view, flags);
    } catch (py::error_already_set& error) {
        // This handler must come before the one for std::exception, from which error_already_set
        // derives. Restoring the error keeps its Python type, such as the TypeError of an
        // uninitialised Sound, instead of turning it into a BufferError.
        error.restore();
    } catch (const std::exception& error) {
        PyErr_SetString(PyExc_BufferError, error.what());
    }
    // The buffer protocol requires a null obj on failure, so that nobody tries to release the
    // view.
    view->obj = nullptr;
    return -1;
}

void release_buffer(PyObject*, Py_buffer* view) {
    // export_buffer stored the Sound in `internal`, so no lookup that could throw is needed here.
    static_cast<Sound*>(view->internal)->release_buffer();
}

// Both slots are needed: without the release slot the export count would never fall, and a sound
// viewed once could never grow again.
void enable_buffer(PyHeapTypeObject* type) {
    type->as_buffer.bf_getbuffer = get_buffer;
    type->as_buffer.bf_releasebuffer = release_buffer;
    type->ht_type.tp_as_buffer = &type->as_buffer;
}

// NumPy ignores a refused buffer and makes an object array instead; this asks again, so
// that the error is raised.
py::object array_of(const py::handle& self, const py::handle& dtype, const py::object& copy) {
    // Asking for the memoryview directly raises the refusal of get_buffer here, before NumPy can
    // swallow it.
    const py::object memoryview = py::module_::import("builtins").attr("memoryview")(self);
    py::object array = py::module_::import("numpy").attr("asarray")(memoryview, dtype);
    // None and False both return what asarray gives, which shares the sound's memory when `dtype`
    // is None or float32. A true `copy` gives an array of its own, which does not stop the sound
    // from growing.
    return py::bool_(copy) ? array.attr("copy")() : array;
}

// "<scoretone.Sound: 44100 samples, 1 s>"; a sound never initialised says so, since repr()
// is what tracebacks and debuggers show of it.
py::str repr_of(const py::handle& self) {
    // The name is taken from the object's own type, so a subclass shows its own name.
    const py::handle type = py::type::handle_of(self);
    const py::str name = py::str("{}.{}").format(type.attr("__module__"), type.attr("__qualname__"));
    // The type check has to come first, because initialised_sound treats the object as a pybind11
    // instance without checking it.
    if (py::isinstance<Sound>(self) && initialised_sound(self) == nullptr) {
        return py::str("<{}: not initialised>").format(name);
    }
    const std::size_t length = sound_of(self).length();
    // The seconds are the length over the sample rate, to six significant digits: 22050 samples at
    // 44100 per second show as 0.5 s.
    return py::str("<{}: {} samples, {:.6g} s>")
        .format(name, length, static_cast<double>(length) / scoretone::samples_per_second());
}

// Appends a copy of `other`, the argument `name`: a Sound or samples.
void concatenate_to(Sound& sound, const char* name, const py::handle& other) {
    // A Sound is appended straight from its vector, and Sound::concatenate handles a sound
    // appended to itself. Anything else is converted first, so a refused value raises before the
    // sound is marked as changing.
    if (py::isinstance<Sound>(other)) {
        sound.concatenate(sound_of(other));
    } else {
        sound.concatenate(samples_from(name, other));
    }
}

// The sound is returned by value, which is sound only because no view or call uses it yet: its
// counters are back at zero by then.
Sound sound_from(const py::handle& samples) {
    Sound sound;
    if (!samples.is_none()) {
        concatenate_to(sound, "samples", samples);
    }
    return sound;
}

// Pickled as its class called with a float32 copy of its samples: NumPy keeps their bits
// and byte order, so every sample comes back as it was.
py::tuple reduce(const py::handle& self) {
    // samples() already returns a copy, so the array does not view the live sound and leaves it
    // free to grow while the pickle is written.
    const py::array_t<float> samples = array_owning(sound_of(self).samples());
    return py::make_tuple(py::type::handle_of(self), py::make_tuple(samples));
}

// The path is converted first, so a bad path raises before the samples are looked at. A Sound
// writes from its own vector and counts as being read meanwhile; other samples are written from a
// converted vector.
void save_audio_of(const py::handle& path, const py::handle& samples) {
    const std::string file = path_of(path);
    if (py::isinstance<Sound>(samples)) {
        sound_of(samples).save(file);
        return;
    }
    const std::vector<float> sound = samples_from("samples", samples);
    without_gil([&sound, &file] { scoretone::save_sound(sound, file); });
}

constexpr char sound_doc[] =
    R"(A mono sound at 44100 samples per second that grows note by note, over the
synthesis library's own sample vector; Sound(samples) starts with a copy of `samples`. It has the buffer protocol: ``numpy.asarray(sound)``
is a writable float32 view of its samples, not a copy. While such a view exists the sound
cannot grow (BufferError); while one thread works on it, another cannot change it
(RuntimeError). It pickles with its samples bit for bit, and a notebook shows it as an
audio player.)";

}  // namespace

void bind_sound(py::module_& m) {
    // inspect.signature reads a class's signature from the class's own docstring.
    const py::arg_v samples = py::arg("samples") = py::none();
    // With `method` false the docstring starts with "Sound(samples=None)", without a self; for
    // __init__ below it is true and the line reads "__init__(self, samples=None)".
    py::class_<Sound> sound(m, "Sound", py::custom_type_setup(enable_buffer),
                            signed_doc("Sound", false, sound_doc, samples).c_str());
    // Pickles name the class where users find it.
    sound.attr("__module__") = "scoretone";
    sound.def(py::init(&sound_from), samples,
              signed_doc("__init__", true,
                         "An empty sound, or one with a copy of `samples`: a Sound or floats, "
                         "as concatenate takes them.",
                         samples)
                  .c_str());
    // The methods take self as a plain handle and go through sound_of, since a cast by pybind11
    // could hand out the raw storage of a Sound that __init__ never filled.
    define(sound, "__len__", [](const py::handle& self) { return sound_of(self).length(); },
           "The number of samples.");
    define(sound, "__repr__", &repr_of, "Its length in samples and in seconds.");
    define(sound, "__array__", &array_of,
           "The samples as a NumPy array through the buffer protocol; NumPy turns here only "
           "when the buffer is refused, so that the refusal reaches the caller.",
           py::arg("dtype") = py::none(), py::arg("copy") = py::none());
    define(
        sound, "append_note",
        [](const py::handle& self, const py::handle& note, const py::handle& height,
           const py::handle& duration, const py::handle& harmonics) {
            Sound& samples = sound_of(self);
            // The arguments are converted before append_note starts, so a refused one raises while
            // the sound is still untouched and not marked as changing.
            samples.append_note(static_cast<Note>(note_of(note)), height_of(height),
                                duration_of(duration), partials_of(harmonics));
        },
        "Renders a note as create_note does and appends it; on failure the sound is left as "
        "it was.",
        py::arg("note"), py::arg("height"), py::arg("duration"), py::arg("harmonics"));
    define(
        sound, "concatenate",
        [](const py::handle& self, const py::handle& other) {
            concatenate_to(sound_of(self), "other", other);
        },
        "Appends a copy of `other`: a Sound (this one included), or a 1-D array or sequence of "
        "floats, converted to float32 as save_audio converts it.",
        py::arg("other"));
    define(
        sound, "save",
        [](const py::handle& self, const py::handle& path) { sound_of(self).save(path_of(path)); },
        "Writes the sound as save_audio does.", py::arg("path"));
    define(
        sound, "_repr_html_",
        [](const py::handle& self) {
            // The notebook module is imported at the call, so binding this module does not load
            // it.
            return py::module_::import("scoretone._notebook").attr("Audio")(self).attr(
                "_repr_html_")();
        },
        "An audio player for notebooks, as scoretone.Audio(sound) shows it.");
    define(sound, "__reduce__", &reduce,
           "For pickle and copy: its class, to be called with a copy of its samples.");

    // save_audio itself, with its check of clipping and its normalize, is the package's
    // Python (scoretone/_audio.py), over these two.
    define(m, "_float_samples", &float_samples,
           "`samples`, the argument `name`, as the C-contiguous float32 array that save_audio "
           "writes; TypeError or ValueError, naming it, for what it refuses.",
           py::arg("name"), py::arg("samples"));
    define(m, "_save_audio", &save_audio_of,
           "Writes `samples`, a Sound or floats, to `path` as save_audio does, as they are.",
           py::arg("path"), py::arg("samples"));
}

}  // namespace scoretone_python
