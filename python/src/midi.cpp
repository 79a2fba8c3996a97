/*
 * Moves scores between Python and MIDI files and works out where each note lies in the sound. The
 * functions follow one pattern: Python arguments become C++ values while the GIL is held, the
 * library works inside without_gil, and Python results are built once the GIL is back. Writing and
 * span listing both take their score through ScoreArgument and their settings through
 * unit_settings, while reading goes the other way, from a library score to a Python Score.
 */
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <pybind11/numpy.h>

#include <scoretone/scoretone.h>

#include "arguments.h"
#include "bindings.h"
#include "errors.h"
#include "interruption.h"
#include "score_argument.h"
#include "score_tuple.h"
#include "signatures.h"

namespace scoretone_python {

namespace {

py::object read_midi_of(const py::handle& path, const py::handle& track, const py::handle& top) {
    const std::string file = path_of(path);
    scoretone::MidiReading reading;
    // None leaves the track as a default MidiReading has it, so the choice stays with the library.
    if (!track.is_none()) {
        reading.track = int_of("track", track);
    }
    // A real Python bool is required: 1, None or a NumPy bool raises instead of being taken by its
    // truth value.
    if (!py::isinstance<py::bool_>(top)) {
        raise(PyExc_TypeError, "top must be bool, got " + type_name(top));
    }
    reading.top = top.cast<bool>();
    scoretone::MidiScore read =
        without_gil([&file, &reading] { return scoretone::read_midi(file, reading); });
    // Must come before the next line, which moves the score, source included, out of `read`. If
    // the warnings filter makes an error of a warning, this raises and no Score is returned.
    warn_of(read.warnings, read.score.source);
    py::object score = score_tuple(std::move(read.score));
    // score_tuple knows nothing of a unit, so the one read from the file is attached afterwards.
    score.attr("unit") = read.unit;
    return score;
}

// The settings of write_midi and note_spans: `unit`, checked as render_score checks it, with
// the default harmonics and one job.
scoretone::Settings unit_settings(const py::handle& unit) {
    // The harmonics are the library's own default wrapped as a Python int, so `unit` is the one
    // value here that comes from the caller.
    scoretone::Settings settings =
        render_settings(unit, py::int_(scoretone::Settings{}.harmonics)).value();
    settings.jobs = 1;
    return settings;
}

void write_midi_of(const py::handle& score, const py::handle& path, const py::handle& unit) {
    const ScoreArgument input(score);
    const std::string file = path_of(path);
    const scoretone::Settings settings = unit_settings(unit);
    // A score file is also read in here, so neither reading nor checking holds the GIL. Capturing
    // by reference works because without_gil runs the work on this thread and returns only when it
    // is over.
    without_gil([&input, &settings, &file] { scoretone::write_midi(input.read(), settings, file); });
}

// A column of the spans, as a NumPy array of `Value`.
template <class Value, class Field>
py::array_t<Value> column(const std::vector<scoretone::NoteSpan>& spans, Field field) {
    // A new one-dimensional array is contiguous, so the plain pointer below reaches its entries in
    // order. `Value` fixes the column's dtype, whatever type the field has in C++.
    py::array_t<Value> values(static_cast<py::ssize_t>(spans.size()));
    Value* const out = values.mutable_data();
    for (std::size_t i = 0; i < spans.size(); ++i) {
        out[i] = static_cast<Value>(spans[i].*field);
    }
    return values;
}

py::object note_spans_of(const py::handle& score, const py::handle& unit) {
    const ScoreArgument input(score);
    const scoretone::Settings settings = unit_settings(unit);
    const std::vector<scoretone::NoteSpan> spans =
        without_gil([&input, &settings] { return scoretone::note_spans(input.read(), settings); });
    // The fields are named as the columns of the labels file, in its order.
    std::string header = scoretone::labels_csv({});
    // Drops the line feed that ends the header; otherwise it would become part of the last
    // column's name.
    header.pop_back();
    const py::list names = py::str(header).attr("split")(",");
    py::list columns;
    using Span = scoretone::NoteSpan;
    // fromarrays pairs columns with names by position, so the appends must keep the order of the
    // header.
    columns.append(column<std::int64_t>(spans, &Span::index));
    columns.append(column<std::int32_t>(spans, &Span::line));
    py::list note_names;
    for (const Span& span : spans) {
        note_names.append(span.name);
    }
    const py::module_ numpy = py::module_::import("numpy");
    // The explicit type gives a text column even when there are no notes, where NumPy would make
    // an empty list float64. It holds two characters, as in "C#"; NumPy would cut a longer name
    // without an error.
    columns.append(numpy.attr("array")(note_names, "U2"));
    columns.append(column<std::int32_t>(spans, &Span::height));
    columns.append(column<std::int32_t>(spans, &Span::midi));
    columns.append(column<float>(spans, &Span::frequency_hz));
    columns.append(column<std::int64_t>(spans, &Span::start_sample));
    columns.append(column<std::int64_t>(spans, &Span::end_sample));
    columns.append(column<double>(spans, &Span::start_seconds));
    columns.append(column<double>(spans, &Span::end_seconds));
    // The view turns the record array into a plain ndarray over the same memory, with its fields
    // read as spans["midi"].
    return numpy.attr("rec").attr("fromarrays")(columns, py::arg("names") = names)
        .attr("view")(numpy.attr("ndarray"));
}

}  // namespace

void bind_midi(py::module_& m) {
    // The default of `unit` in both signatures below is taken from the library, so it follows a
    // change there.
    const scoretone::Settings defaults;
    define(m, "read_midi", &read_midi_of,
           R"(Reads the Standard MIDI File (format 0 or 1) at `path` (str, bytes or
os.PathLike) as score2wav reads one, and returns its Score, whose `unit` is the seconds per
duration unit read from the file: the grid of the notes' starts and lengths at its tempo.
The notes come from the one track that has notes, or track `track` (counted from 1); notes
that sound at once are refused unless `top`, which keeps the highest. A rest is joined to
the note before it, with a ScoreWarning. ScoreError naming the file and the time for a file
that is no MIDI file, is cut short, or whose notes make no score; FileError for one that
cannot be read.)",
           py::arg("path"), py::arg("track") = py::none(), py::arg("top") = false);
    define(m, "write_midi", &write_midi_of,
           R"(Writes `score`, a Score or the path of a score file, to `path` as the Standard
MIDI File that score2wav writes: format 0, 480 ticks a quarter note, one duration unit a
quarter note of `unit` seconds. An existing file is replaced only once the new one is
complete. ValueError for a unit that no MIDI tempo gives or an entry a score cannot hold.)",
           py::arg("score"), py::arg("path"), py::arg("unit") = defaults.unit);
    define(m, "note_spans", &note_spans_of,
           R"(Where each note of `score`, a Score or the path of a score file, lies in the sound
that render_score gives it at `unit`, exact to the sample: a NumPy structured array with a
record for each note and the columns of score2wav's labels file (index, line, note, height,
midi, frequency_hz, start_sample, end_sample, start_seconds, end_seconds). The first note
starts at 0, each where the one before ends; end_sample is exclusive. `line` is 0 for a
Score without lines.)",
           py::arg("score"), py::arg("unit") = defaults.unit);
}

}  // namespace scoretone_python
