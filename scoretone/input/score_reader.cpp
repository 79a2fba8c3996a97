#include "input/score_reader.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include <scoretone/errors.h>

#include "rules/hints.h"
#include "score_reading.h"

namespace scoretone {

namespace {

// Reads with `read` into a new Score; a line error is thrown as a ScoreError of `name`,
// any other as what `file_error` makes of the reader's error.
template <class Read, class FileError>
Score read_with(const std::string& name, Read read, FileError file_error) {
    Score score;
    std::vector<score_reading::IgnoredText> ignored;
    score_reading::ReadError error = read(score_reading::ScoreLists{
        score.notes, score.heights, score.durations, &score.lines, &ignored});
    if (!error) {
        score.warnings.reserve(ignored.size());
        for (score_reading::IgnoredText& text : ignored) {
            score.warnings.push_back({text.line, std::move(text.text)});
        }
        return score;
    }
    // What the reader read before the error goes first, so that a long line's message is
    // held next to no more than the score's own bytes.
    score = Score();
    if (error.is_line_error()) {
        std::string hint = hint_for(error);
        const std::optional<Quote> quote =
            error.quote_size > 0 ? std::optional<Quote>({error.quote_begin, error.quote_size})
                                 : std::nullopt;
        throw ScoreError(std::move(error.message), name, static_cast<std::size_t>(error.line),
                         std::move(hint), quote);
    }
    throw file_error(error);
}

}  // namespace

Score read_score_file(const std::string& path, const std::string& name) {
    return read_with(
        name, [&](const score_reading::ScoreLists& into) { return score_reading::read_file(path, into); },
        [&](const score_reading::ReadError& error) {
            // The reader keeps no errno: the reason is unknown.
            const FileError::Action action = error.failure == score_reading::Failure::cannot_open
                                                 ? FileError::Action::open
                                                 : FileError::Action::read;
            return FileError(action, path, 0, error.message);
        });
}

Score read_score_text(std::string_view text, const std::string& name) {
    return read_with(
        name, [&](const score_reading::ScoreLists& into) { return score_reading::read_text(text, into); },
        [](const score_reading::ReadError&) {
            return std::runtime_error("cannot hand the score to the reader");
        });
}

}  // namespace scoretone
