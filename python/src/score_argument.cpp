#include "score_argument.h"

#include <stdexcept>

#include <scoretone/scoretone.h>

#include "arguments.h"
#include "errors.h"
#include "score_tuple.h"

namespace scoretone_python {

scoretone::Score read_score_file(const std::string& path) {
    try {
        return scoretone::read_score(path);
    } catch (const scoretone::ScoreError&) {
        throw;
    } catch (const scoretone::FileError&) {
        throw;
    } catch (const std::runtime_error& error) {
        throw ReaderFileError(error.what(), path);
    }
}

ScoreArgument::ScoreArgument(const py::handle& score) {
    if (is_score_tuple(score)) {
        score_ = score_of_tuple(score);
    } else {
        path_ = path_of(score, "score", "a Score, str, bytes or os.PathLike");
    }
}

std::uint64_t ScoreArgument::check(const scoretone::Settings& settings) {
    if (!path_) {
        scoretone::check_score(score_);
    } else {
        // Read as score2wav reads a score, with each note's line for the checks' messages.
        score_ = read_score_file(*path_);
    }
    return scoretone::checked_length(score_, settings);
}

}  // namespace scoretone_python
