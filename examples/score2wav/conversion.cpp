/*
 * Turns a score into a saved sound. The score is read and its length checked before the
 * destination is constructed, so a score that fails either step never reaches the output. The
 * sample count from that check also serves the out-of-memory message and the returned result.
 */
#include "conversion.h"

#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

#include <unistd.h>

#include <road/checks.h>
#include <road/road.h>
#include <road/score_source.h>

#include "out_of_memory.h"
#include "output.h"
#include "progress.h"

namespace score2wav {

namespace {

road::ScoreSource source_of(const std::string& path) {
    return path == "-" ? road::ScoreSource::standard_input() : road::ScoreSource::open(path);
}

std::vector<float> render(const road::Score& score, const Options& options) {
    // Declared outside the if so that the line lives until road::render has returned, since its
    // counter is called during rendering.
    std::optional<ProgressLine> progress;
    if (!options.quiet && (options.progress || isatty(STDERR_FILENO))) {
        progress.emplace(score.notes.size());
    }
    return road::render(score, options.render, options.jobs,
                        progress ? progress->counter() : road::NotesRendered{});
}

}  // namespace

Converted convert(const Options& options) {
    const road::ScoreSource source = source_of(options.score_path);
    const road::Score score = source.read();
    const std::uint64_t samples = road::checked_length(score, options.render, &source);
    Destination destination(options.output_path);
    try {
        destination.save(render(score, options));
    } catch (const std::bad_alloc&) {
        throw std::runtime_error(out_of_memory(samples));
    }
    // Reached only when rendering and saving threw nothing; any exception skips the commit.
    destination.commit();
    return {destination.name(), destination.is_standard_output(), score.notes.size(), samples};
}

}  // namespace score2wav
