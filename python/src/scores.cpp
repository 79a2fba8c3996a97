#include <cstdint>
#include <vector>

#include "arguments.h"
#include "arrays.h"
#include "bindings.h"
#include "signatures.h"
#include <road/road.h>
#include <road/settings.h>

namespace scoretone_python {

namespace {

py::object score_tuple() {
    py::object score = py::module_::import("collections").attr("namedtuple")(
        "Score", py::make_tuple("notes", "heights", "durations"),
        py::arg("module") = "scoretone");
    score.attr("__doc__") = "A score as read: three parallel int32 arrays, one entry per note line.";
    return score;
}

py::object parse_music_file_of(const py::object& score_type, const py::handle& path) {
    const std::string file = path_of(path);
    road::Score score;
    {
        const py::gil_scoped_release unlocked;
        score = road::read_score(file);
    }
    std::vector<std::int32_t> notes(score.notes.size());
    for (std::size_t i = 0; i < notes.size(); ++i) {
        notes[i] = static_cast<std::int32_t>(score.notes[i]);
    }
    return score_type(array_owning(std::move(notes)), array_owning(std::move(score.heights)),
                      array_owning(std::move(score.durations)));
}

py::array_t<float> render_score_of(const py::handle& path, const py::handle& unit,
                                   const py::handle& harmonics, const py::handle& jobs) {
    const road::RenderSettings settings = render_settings(unit, harmonics);
    const unsigned job_count = jobs_of(jobs);
    const std::string file = path_of(path);
    std::vector<float> sound;
    {
        const py::gil_scoped_release unlocked;
        sound = road::render(road::read_score(file), settings, job_count);
    }
    return array_owning(std::move(sound));
}

}  // namespace

void bind_scores(py::module_& m) {
    const py::object score = score_tuple();
    m.add_object("Score", score);
    define(
        m, "parse_music_file",
        [score](const py::handle& path) { return parse_music_file_of(score, path); },
        R"(Reads the score file at `path` (str, bytes or os.PathLike): one note per line, a
note name, a height of 0 to 8 and a duration of at least 1, with "#" comments and blank
lines. Returns a Score of three int32 arrays: the notes as Note values, the heights and the
durations. ScoreError for a line that cannot be read, OSError for a file that cannot.)",
        py::arg("path"));

    const road::RenderSettings defaults;
    define(m, "render_score", &render_score_of,
           R"(Renders the score file at `path` as score2wav does, to the very same samples:
each note lasts float32(duration) * float32(unit) seconds and sums `harmonics` partials (1
to 1000); each distinct note is rendered once, on `jobs` threads (1 to 256, default one per
core). Returns the float32 samples of the whole score.)",
           py::arg("path"), py::arg("unit") = defaults.unit,
           py::arg("harmonics") = defaults.harmonics, py::arg("jobs") = py::none());
}

}  // namespace scoretone_python
