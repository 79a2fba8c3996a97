#include <utility>

#include <scoretone/tonewright.h>

#include "arguments.h"
#include "arrays.h"
#include "bindings.h"
#include "signatures.h"

namespace scoretone_python {

namespace {

constexpr std::pair<const char*, Note> pitch_classes[] = {
    {"C", Note::C},   {"Cs", Note::Cs}, {"D", Note::D},   {"Ds", Note::Ds},
    {"E", Note::E},   {"F", Note::F},   {"Fs", Note::Fs}, {"G", Note::G},
    {"Gs", Note::Gs}, {"A", Note::A},   {"As", Note::As}, {"B", Note::B},
};

// Note as an enum.IntEnum, so that its members are the plain ints the libraries use.
py::object note_enum() {
    py::list members;
    for (const auto& [name, note] : pitch_classes) {
        members.append(py::make_tuple(name, static_cast<int>(note)));
    }
    py::object note = py::module_::import("enum").attr("IntEnum")(
        "Note", members, py::arg("module") = "scoretone", py::arg("qualname") = "Note");
    note.attr("__doc__") = "The twelve pitch classes, numbered by semitones above C.";
    return note;
}

py::array_t<float> create_note_of(const py::handle& note, const py::handle& height,
                                  const py::handle& duration, const py::handle& harmonics) {
    const auto pitch = static_cast<Note>(note_of(note));
    const unsigned char octave = height_of(height);
    const float seconds = duration_of(duration);
    const int partials = partials_of(harmonics);
    std::vector<float> sound;
    {
        const py::gil_scoped_release unlocked;
        sound = create_note(pitch, octave, seconds, partials);
    }
    return array_owning(std::move(sound));
}

}  // namespace

void bind_notes(py::module_& m) {
    m.add_object("Note", note_enum());
    define(m, "create_note", &create_note_of,
           R"(Renders `duration` seconds of `note` (a Note or its int value) at octave `height`
(0 to 255; A of height 4 is 440 Hz) as the sum of `harmonics` partials, partial h at h times
the frequency with amplitude 1/h, normalised to a peak of 1 and faded out over its last 220
samples. Returns the library's samples as a float32 array, without a copy. ValueError for a
note outside the twelve pitch classes, a duration without a valid sample count or an integer
that the library's type does not hold; TypeError for an argument of another type.)",
           py::arg("note"), py::arg("height"), py::arg("duration"), py::arg("harmonics"));
}

}  // namespace scoretone_python
