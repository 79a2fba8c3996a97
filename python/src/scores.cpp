/*
 * Gives Python the functions that read scores, render them and write them as WAV files. Each one
 * turns its Python arguments into C++ values while it holds the GIL, runs the library inside
 * without_gil and then, with the GIL back, passes on the library's warnings and builds the Python
 * result. Reading ends in a Score tuple, rendering in a float32 array and writing in a Rendered
 * tuple. The renders check their settings before any library work starts, so a refused setting
 * costs no rendering and leaves no file.
 */
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <scoretone/process.h>

#include "arguments.h"
#include "arrays.h"
#include "bindings.h"
#include "errors.h"
#include "interruption.h"
#include "score_argument.h"
#include "score_tuple.h"
#include "signatures.h"

namespace scoretone_python {

namespace {

// The path becomes a std::string first, so the reading touches no Python object while the GIL is
// released. The warnings have to be passed on before score_tuple, because the move gives the
// score's contents away.
py::object parse_music_file_of(const py::handle& path) {
    const std::string file = path_of(path);
    scoretone::Score score = without_gil([&file] { return scoretone::read_score(file); });
    warn_of(score.warnings, score.source);
    return score_tuple(std::move(score));
}

// The bytes of a score's text: bytes as they are, str encoded as UTF-8.
std::string text_bytes(const py::handle& text) {
    if (py::isinstance<py::bytes>(text)) {
        return text.cast<std::string>();
    }
    if (!py::isinstance<py::str>(text)) {
        raise(PyExc_TypeError, "text must be str or bytes, got " + type_name(text));
    }
    Py_ssize_t size = 0;
    // The pointer belongs to the str object, which caches its UTF-8 form: it must not be freed
    // here and is valid only while that object lives, hence the copy below.
    const char* const utf8 = PyUnicode_AsUTF8AndSize(text.ptr(), &size);
    if (utf8 == nullptr) {
        throw py::error_already_set();  // a lone surrogate: UnicodeEncodeError
    }
    // The explicit size keeps null characters: a str of "a", a null and "b" gives 3 bytes, where a
    // plain C string would end after the first.
    return std::string(utf8, static_cast<std::size_t>(size));
}

// The text is copied out of its Python object first, so that the parser can run on it without the
// GIL.
py::object parse_score_text_of(const py::handle& text) {
    std::string bytes = text_bytes(text);
    scoretone::Score score = without_gil([&bytes] { return scoretone::parse_score(bytes); });
    warn_of(score.warnings, score.source);
    return score_tuple(std::move(score));
}

py::array_t<float> render_score_of(const py::handle& score, const py::handle& unit,
                                   const py::handle& harmonics, const py::handle& jobs) {
    // Settings and score are converted while the GIL is held. The settings come first, so when
    // both are wrong the caller sees the error about the settings.
    const scoretone::CheckedSettings settings = render_settings(unit, harmonics, jobs);
    const ScoreArgument input(score);
    // The plan is made inside the lambda, but its warnings and source are needed once the GIL is
    // back, so it lives out here. It is set whenever the lambda returns normally, which the
    // dereferences below rely on.
    std::optional<scoretone::Plan> plan;
    std::vector<float> sound = without_gil([&input, &settings, &plan] {
        // Planning comes before rendering, so a score that the plan refuses raises with no note
        // rendered.
        plan = input.plan(settings);
        return plan->render(signal_hooks());
    });
    // An error thrown by the lambda skips this line, so a failed render passes on none of the
    // plan's warnings.
    warn_of(plan->warnings(), plan->score().source);
    return array_owning(std::move(sound));
}

py::object rendered_tuple() {
    // Without `module`, namedtuple takes the module name from its caller's frame; naming scoretone
    // lets pickle find the type as scoretone.Rendered.
    py::object rendered = py::module_::import("collections").attr("namedtuple")(
        "Rendered", py::make_tuple("notes", "samples"), py::arg("module") = "scoretone");
    rendered.attr("__doc__") = "What score2wav wrote: the score's notes and the sound's samples.";
    return rendered;
}

// A score file goes through the library's score2wav, so that it is read, checked and
// written as the program does; a Score, which no file holds, through its plan. A unit of
// None renders a MIDI file at its own unit, any other score at the default.
py::object score2wav_of(const py::object& rendered_type, const py::handle& score,
                        const py::handle& wav_path, const py::handle& unit,
                        const py::handle& harmonics, const py::handle& jobs,
                        const py::handle& labels) {
    scoretone::Formats formats;
    // Only an explicit None asks for the MIDI file's own unit. Leaving `unit` out passes the
    // default number, so this stays false then, just as it does for unit=0.5.
    formats.unit_from_midi = unit.is_none();
    // The settings need a number even when the unit is None, so the default stands in. Its Python
    // float is a temporary that lasts until this statement ends, so nothing may hold on to it
    // without a reference.
    const scoretone::CheckedSettings settings = render_settings(
        formats.unit_from_midi ? py::float_(scoretone::Settings{}.unit) : unit, harmonics, jobs);
    const ScoreArgument input(score);
    // Both paths are converted before the GIL is released and before any output is written, so a
    // path of the wrong type leaves no file behind.
    const std::string output = path_of(wav_path, "wav_path");
    if (!labels.is_none()) {
        formats.labels_path = path_of(labels, "labels");
    }
    if (input.path()) {
        const scoretone::Conversion done = without_gil([&input, &output, &settings, &formats] {
            return scoretone::score2wav(*input.path(), output, settings, signal_hooks(), {},
                                        formats);
        });
        // The MIDI warnings come in a list of their own; both lists are reported under the same
        // score name.
        warn_of(done.warnings, done.score_name);
        warn_of(done.midi_warnings, done.score_name);
        return rendered_type(done.notes, done.samples);
    }
    // Planning, writing and labelling share one release of the GIL. The plan is returned so that
    // its warnings and counts can be read afterwards, with the GIL held.
    const scoretone::Plan plan = without_gil([&input, &output, &settings, &formats] {
        scoretone::Plan planned = input.plan(settings);
        // The WAV file comes first: if it fails, no labels are written, but if the labels fail,
        // the WAV file has already been written.
        planned.write_wav(output, signal_hooks());
        if (!formats.labels_path.empty()) {
            scoretone::write_labels(planned.score(), settings.value(), formats.labels_path);
        }
        return planned;
    });
    warn_of(plan.warnings(), plan.score().source);
    return rendered_type(plan.score().notes.size(), plan.samples());
}

}  // namespace

void bind_scores(py::module_& m) {
    bind_score_tuple(m);
    define(m, "parse_music_file", &parse_music_file_of,
           R"(Reads the score file at `path` (str, bytes or os.PathLike): one note per line, a
note name, a height of 0 to 8 and a duration of at least 1, with "#" comments and blank
lines. Returns a Score of three int32 arrays: the notes as Note values, the heights and the
durations. ScoreError for a line that cannot be read (with its line and path), FileError,
an OSError, for a file that cannot.)",
           py::arg("path"));
    define(m, "parse_score_text", &parse_score_text_of,
           R"(Reads `text` (str, encoded as UTF-8, or bytes) as the content of a score file, by
the very rules and messages of parse_music_file, and returns the same Score. ScoreError for
a line that cannot be read, with its line and no path.)",
           py::arg("text"));

    // The defaults are read from the library's own Settings, so the signatures that define()
    // prints and the values a call receives cannot drift from it.
    const scoretone::Settings defaults;
    define(m, "render_score", &render_score_of,
           R"(Renders `score`, the path of a score file or a Score, as score2wav does, to the
very same samples: each note lasts float32(duration) * float32(unit) seconds and sums
`harmonics` partials (1 to 1000); each distinct note is rendered once, on `jobs` threads (1
to 256, default one per core). Before anything renders, a Score is checked as the reader
checks a file (ValueError naming the entry: "heights[2] is 9, must be 0 to 8"), every note
must give a valid sample count (ScoreError naming its line, or a Score's index) and the
sound must fit in a WAV file (ValueError). Returns the float32 samples of the whole score.)",
           py::arg("score"), py::arg("unit") = defaults.unit,
           py::arg("harmonics") = defaults.harmonics, py::arg("jobs") = py::none());

    const py::object rendered = rendered_tuple();
    m.add_object("Rendered", rendered);
    // The lambda holds its own reference to the Rendered type, so results keep that type even if
    // the module's attribute is replaced.
    define(
        m, "score2wav",
        [rendered](const py::handle& score, const py::handle& wav_path, const py::handle& unit,
                   const py::handle& harmonics, const py::handle& jobs,
                   const py::handle& labels) {
            return score2wav_of(rendered, score, wav_path, unit, harmonics, jobs, labels);
        },
        R"(Writes the WAV file of `score`, the path of a score file or a Score, to `wav_path`
(str, bytes or os.PathLike) as the score2wav program does, to the very same bytes, with the
same checks as render_score before anything is written. The file is written as the notes
render, on `jobs` threads, without the whole sound in memory, and an existing file is
replaced only once the new one is complete. A score file ending in .mid or .midi is read
as a MIDI file, at its own unit where `unit` is None (any other score at the default).
`labels`, a path, gets the CSV file of every note's sample span in the WAV file, as
score2wav --labels writes it. Returns Rendered(notes, samples). ScoreError, ValueError or
FileError (an OSError) as render_score and save_audio raise them.)",
        py::arg("score"), py::arg("wav_path"), py::arg("unit") = defaults.unit,
        py::arg("harmonics") = defaults.harmonics, py::arg("jobs") = py::none(),
        py::arg("labels") = py::none());
}

}  // namespace scoretone_python
