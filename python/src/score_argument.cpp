#include "score_argument.h"

#include <stdexcept>
#include <typeinfo>

#include <scoretone/scoretone.h>

#include "arguments.h"
#include "errors.h"
#include "score_tuple.h"

namespace scoretone_python {

namespace {

// What `read` returns; the reader's own failures (plain std::runtime_errors, unlike the
// library's kinds) as a ReaderFileError for `path`.
template <class Read>
auto with_reader_failures_of(const std::string& path, const Read& read) {
    try {
        return read();
    } catch (const std::runtime_error& error) {
        if (typeid(error) != typeid(std::runtime_error)) {
            throw;
        }
        throw ReaderFileError(error.what(), path);
    }
}

}  // namespace

scoretone::Score read_score_file(const std::string& path) {
    return with_reader_failures_of(path, [&] { return scoretone::read_score(path); });
}

scoretone::Conversion convert_score_file(const std::string& score_path,
                                         const std::string& wav_path,
                                         const scoretone::Settings& settings,
                                         const scoretone::Hooks& hooks,
                                         const scoretone::Formats& formats) {
    return with_reader_failures_of(score_path, [&] {
        return scoretone::score2wav(score_path, wav_path, settings, hooks, {}, formats);
    });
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
