/*
 * Keeps a score argument as a path or as a Score's lists; whether path_ is set decides which one
 * is used.
 */
#include "score_argument.h"

#include "arguments.h"
#include "score_tuple.h"

namespace scoretone_python {

ScoreArgument::ScoreArgument(const py::handle& score) {
    if (is_score_tuple(score)) {
        score_ = score_of_tuple(score);
    } else {
        path_ = path_of(score, "score", "a Score, str, bytes or os.PathLike");
    }
}

scoretone::Score ScoreArgument::read() const {
    if (path_) {
        return scoretone::read_score(*path_);
    }
    // The lists may have been made by hand in Python, so they are checked before a copy leaves.
    scoretone::check_score(score_);
    return score_;
}

scoretone::Plan ScoreArgument::plan(const scoretone::CheckedSettings& settings) const {
    return path_ ? scoretone::prepare_file(*path_, settings) : scoretone::prepare(score_, settings);
}

}  // namespace scoretone_python
