#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <pybind11/pybind11.h>

#include <scoretone/process.h>

namespace scoretone_python {

namespace py = pybind11;

// What the reader reads from the score file at `path`: a line error is a ScoreError with its
// line and path, a file that cannot be opened a FileError with its reason, and the reader's
// other failures with the file a ReaderFileError. Needs no GIL.
scoretone::Score read_score_file(const std::string& path);

// score2wav's conversion of the score file at `score_path`, its failures as read_score_file
// gives them. Needs no GIL.
scoretone::Conversion convert_score_file(const std::string& score_path,
                                         const std::string& wav_path,
                                         const scoretone::Settings& settings,
                                         const scoretone::Hooks& hooks,
                                         const scoretone::Formats& formats);

// The score that render_score and score2wav take: the path of a score file (str, bytes or
// os.PathLike), or a Score. Made with the GIL held; check() needs it no more.
class ScoreArgument {
public:
    explicit ScoreArgument(const py::handle& score);

    // Reads the score if it is a file, then checks it as score2wav checks a score before
    // anything renders, and returns the samples of its sound. A Score's bad entry is a
    // std::invalid_argument naming its list and index; a note without a valid sample
    // count a ScoreError naming its line (or a Score's index); a sound that no WAV file
    // holds a scoretone::TooLong.
    std::uint64_t check(const scoretone::Settings& settings);

    const scoretone::Score& score() const { return score_; }
    // The path of a score file; none for a Score.
    const std::optional<std::string>& path() const { return path_; }

private:
    std::optional<std::string> path_;
    scoretone::Score score_;
};

}  // namespace scoretone_python
