#include "score_argument.h"

#include <stdexcept>

#include "arguments.h"
#include "errors.h"
#include "score_tuple.h"
#include "rules/checks.h"
#include "rules/errors.h"

namespace scoretone_python {

scoretone::Score read_score_file(const scoretone::ScoreSource& source) {
    try {
        return source.read();
    } catch (const scoretone::ScoreError&) {
        throw;
    } catch (const scoretone::FileError&) {
        throw;
    } catch (const std::runtime_error& error) {
        throw ReaderFileError(error.what(), source.name());
    }
}

ScoreArgument::ScoreArgument(const py::handle& score) {
    if (is_score_tuple(score)) {
        score_ = score_of_tuple(score);
    } else {
        path_ = path_of(score, "score", "a Score, str, bytes or os.PathLike");
    }
}

std::uint64_t ScoreArgument::check(const scoretone::RenderSettings& settings) {
    if (!path_) {
        scoretone::check_score(score_);
        return scoretone::checked_length(score_, settings, nullptr);
    }
    // Opened as score2wav opens a score: a file that is no regular one, such as a FIFO, is
    // read once, whole, and so can be searched for a note's line afterwards.
    const scoretone::ScoreSource source = scoretone::ScoreSource::open(*path_);
    score_ = read_score_file(source);
    return scoretone::checked_length(score_, settings, &source);
}

}  // namespace scoretone_python
