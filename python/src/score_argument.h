#pragma once

#include <optional>
#include <string>

#include <pybind11/pybind11.h>

#include <scoretone/scoretone.h>

namespace scoretone_python {

namespace py = pybind11;

// The score that render_score and score2wav take: the path of a score file (str, bytes or
// os.PathLike), or a Score. Made with the GIL held; plan() needs it no more.
class ScoreArgument {
public:
    explicit ScoreArgument(const py::handle& score);

    // The library's plan of the score under `settings`: read if it is a file, and checked
    // as score2wav checks a score before anything renders.
    scoretone::Plan plan(const scoretone::CheckedSettings& settings) const;
    // The score itself: read if it is a file, checked as the reader checks a file if not.
    scoretone::Score read() const;

    // The path of a score file; none for a Score.
    const std::optional<std::string>& path() const { return path_; }

private:
    std::optional<std::string> path_;
    scoretone::Score score_;
};

}  // namespace scoretone_python
