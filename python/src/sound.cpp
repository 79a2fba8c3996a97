#include "sound.h"

#include <typeinfo>

#include <scoretone/scoretone.h>
#include <scoretone/tonewright.h>

#include "arguments.h"
#include "errors.h"
#include "interruption.h"
#include "note_samples.h"

namespace scoretone_python {

namespace {

constexpr char busy[] = "Sound is in use by another thread";

}  // namespace

// Marks the sound as read for its lifetime; made and ended with the GIL held.
class Sound::Reading {
public:
    explicit Reading(const Sound& sound) : sound_(sound) {
        if (sound.changing_) {
            raise(PyExc_RuntimeError, busy);
        }
        ++sound.readers_;
    }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;
    ~Reading() { --sound_.readers_; }

private:
    const Sound& sound_;
};

// Marks the sound as changed for its lifetime; made and ended with the GIL held.
class Sound::Changing {
public:
    explicit Changing(Sound& sound) : sound_(sound) {
        if (sound.changing_ || sound.readers_ != 0) {
            raise(PyExc_RuntimeError, busy);
        }
        if (sound.exports_ != 0) {
            raise(PyExc_BufferError, "Existing exports of data: object cannot be re-sized");
        }
        sound.changing_ = true;
    }
    Changing(const Changing&) = delete;
    Changing& operator=(const Changing&) = delete;
    ~Changing() { sound_.changing_ = false; }

private:
    Sound& sound_;
};

std::size_t Sound::length() const {
    const Reading reading(*this);
    return samples_.size();
}

std::vector<float> Sound::samples() const {
    const Reading reading(*this);
    return samples_;
}

void Sound::append_note(Note note, unsigned char height, float duration, int harmonics) {
    const Changing changing(*this);
    // As append_note appends: the same samples, the same growth; a note interrupted by a
    // signal leaves the sound as it was.
    without_gil([&] {
        concatenate_sounds(samples_,
                           note_samples(note, height, duration, harmonics, signal_check()));
    });
}

void Sound::concatenate(const Sound& other) {
    if (&other == this) {
        const Changing changing(*this);
        without_gil([this] { concatenate_sounds(samples_, samples_); });
        return;
    }
    const Reading reading(other);
    const Changing changing(*this);
    without_gil([this, &other] { concatenate_sounds(samples_, other.samples_); });
}

void Sound::concatenate(const std::vector<float>& samples) {
    const Changing changing(*this);
    without_gil([this, &samples] { concatenate_sounds(samples_, samples); });
}

void Sound::save(const std::string& path) const {
    const Reading reading(*this);
    without_gil([this, &path] { scoretone::save_sound(samples_, path); });
}

int Sound::export_buffer(PyObject* owner, Py_buffer* view, int flags) {
    if (changing_) {
        view->obj = nullptr;
        PyErr_SetString(PyExc_BufferError, busy);
        return -1;
    }
    // An empty vector may have no storage; a view still needs an address.
    static float no_samples;
    view_shape_ = static_cast<Py_ssize_t>(samples_.size());
    view->buf = samples_.empty() ? &no_samples : samples_.data();
    Py_INCREF(owner);
    view->obj = owner;
    view->len = view_shape_ * view_stride_;
    view->readonly = 0;
    view->itemsize = sizeof(float);
    view->format = (flags & PyBUF_FORMAT) == PyBUF_FORMAT ? const_cast<char*>("f") : nullptr;
    view->ndim = 1;
    view->shape = (flags & PyBUF_ND) == PyBUF_ND ? &view_shape_ : nullptr;
    view->strides = (flags & PyBUF_STRIDES) == PyBUF_STRIDES ? &view_stride_ : nullptr;
    view->suboffsets = nullptr;
    view->internal = this;  // for release_buffer; the view holds the owner alive
    ++exports_;
    return 0;
}

void Sound::release_buffer() {
    --exports_;
}

Sound* initialised_sound(const py::handle& object) {
    // pybind11 makes the C++ object in __init__ and marks its holder as made; until then a
    // cast would hand out raw storage, so this asks the holder first.
    auto* const instance = reinterpret_cast<py::detail::instance*>(object.ptr());
    const py::detail::value_and_holder holder =
        instance->get_value_and_holder(py::detail::get_type_info(typeid(Sound)));
    return holder.holder_constructed() ? holder.value_ptr<Sound>() : nullptr;
}

Sound& sound_of(const py::handle& object) {
    if (!py::isinstance<Sound>(object)) {
        raise(PyExc_TypeError, "expected a Sound, got " + type_name(object));
    }
    Sound* const sound = initialised_sound(object);
    if (sound == nullptr) {
        raise(PyExc_TypeError, "this Sound was never initialised: Sound.__init__ was not called");
    }
    return *sound;
}

}  // namespace scoretone_python
