#include <stdexcept>
#include <string>
#include <utility>

#include <scoretone/scoretone.h>

#include "arguments.h"
#include "arrays.h"
#include "bindings.h"
#include "errors.h"
#include "interruption.h"
#include "note_samples.h"
#include "signatures.h"

namespace scoretone_python {

namespace {

constexpr std::pair<const char*, Note> pitch_classes[] = {
    {"C", Note::C},   {"Cs", Note::Cs}, {"D", Note::D},   {"Ds", Note::Ds},
    {"E", Note::E},   {"F", Note::F},   {"Fs", Note::Fs}, {"G", Note::G},
    {"Gs", Note::Gs}, {"A", Note::A},   {"As", Note::As}, {"B", Note::B},
};

// Whether the reader reads `name`, a single word, as a note name on a line of its own; its
// note then in `note`, else what the reader hints, if anything, in `hint`.
bool read_as_note_name(const py::handle& name, Note& note, std::string& hint) {
    Py_ssize_t size = 0;
    const char* const utf8 = PyUnicode_AsUTF8AndSize(name.ptr(), &size);
    if (utf8 == nullptr) {
        PyErr_Clear();  // a lone surrogate, which no name holds
        return false;
    }
    const std::string line = std::string(utf8, static_cast<std::size_t>(size)) + " 4 1\n";
    try {
        const scoretone::Score score =
            without_gil([&line] { return scoretone::parse_score(line); });
        if (score.notes.size() != 1) {
            return false;  // "#": a comment
        }
        note = score.notes.front();
        return true;
    } catch (const scoretone::ScoreError& error) {
        hint = error.hint();  // "note names are upper case: write C"
        return false;
    } catch (const std::runtime_error&) {
        return false;  // the reader's other refusals
    }
}

// The Note that a score names `name`, found by the reader itself, so that the names and
// their pitch classes have one home. A name with a blank or a line feed would be read as
// more than a name, so it is refused before the reader sees it.
py::object note_named(const py::handle& note_type, const py::handle& name) {
    if (!py::isinstance<py::str>(name)) {
        raise(PyExc_TypeError, "name must be str, got " + type_name(name));
    }
    const py::list words = name.attr("split")();
    Note note{};
    std::string hint;
    if (words.size() != 1 || !name.equal(words[0]) || !read_as_note_name(name, note, hint)) {
        const py::object error =
            py::handle(PyExc_ValueError)(py::str("unknown note \"{}\"").format(name));
        if (!hint.empty()) {
            add_hint(error, py::str(hint));
        }
        PyErr_SetObject(PyExc_ValueError, error.ptr());
        throw py::error_already_set();
    }
    return note_type(static_cast<int>(note));
}

// Note as an enum.IntEnum, so that its members are the plain ints the libraries use.
py::object note_enum() {
    py::list members;
    for (const auto& [name, note] : pitch_classes) {
        members.append(py::make_tuple(name, static_cast<int>(note)));
    }
    py::object note = py::module_::import("enum").attr("IntEnum")(
        "Note", members, py::arg("module") = "scoretone", py::arg("qualname") = "Note");
    note.attr("__doc__") = "The twelve pitch classes, numbered by semitones above C.";
    const py::arg cls("cls");
    const py::arg name("name");
    const py::cpp_function from_name(
        &note_named, cls, name, py::name("from_name"),
        py::doc(signed_doc("from_name", false,
                           R"(The Note of `name` as a score writes it, one of its 19 names: "C",
"C#", "Db", ..., "Cb" (which is B). ValueError 'unknown note "H"' for any other, as the
reader words it, with the reader's hint, if any, as a note: "hint: note names are upper case:
write C".)",
                           cls, name)
                    .c_str()));
    note.attr("from_name") = py::module_::import("builtins").attr("classmethod")(from_name);
    return note;
}

py::array_t<float> create_note_of(const py::handle& note, const py::handle& height,
                                  const py::handle& duration, const py::handle& harmonics) {
    const auto pitch = static_cast<Note>(note_of(note));
    const unsigned char octave = height_of(height);
    const float seconds = duration_of(duration);
    const int partials = partials_of(harmonics);
    std::vector<float> sound = without_gil([pitch, octave, seconds, partials] {
        return note_samples(pitch, octave, seconds, partials, signal_check());
    });
    return array_owning(std::move(sound));
}

}  // namespace

void bind_notes(py::module_& m) {
    m.add_object("Note", note_enum());
    define(m, "create_note", &create_note_of,
           R"(Renders `duration` seconds of `note` (a Note or its int value) at octave `height`
(0 to 8, as in a score; A of height 4 is 440 Hz) as the sum of `harmonics` partials (1 to
1000), partial h at h times the frequency with amplitude 1/h, normalised to a peak of 1 and
faded out over its last 220 samples. Returns the library's samples as a float32 array,
without a copy. ValueError, naming the parameter, for a note outside the twelve pitch
classes, a height or a harmonics count out of range or a duration without a valid sample
count; TypeError for an argument of another type.)",
           py::arg("note"), py::arg("height"), py::arg("duration"), py::arg("harmonics"));
}

}  // namespace scoretone_python
