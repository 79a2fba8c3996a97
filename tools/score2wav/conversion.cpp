#include "conversion.h"

#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

#include <unistd.h>

#include "rules/checks.h"
#include "rendering/render.h"
#include "input/score_source.h"
#include "rendering/stream_wav.h"
#include "output/wav_output.h"

#include "out_of_memory.h"
#include "output.h"
#include "progress.h"

namespace score2wav {

namespace {

scoretone::ScoreSource source_of(const std::string& path) {
    return path == "-" ? scoretone::ScoreSource::standard_input() : scoretone::ScoreSource::open(path);
}

// Writes the WAV file of `score` to `destination`: with one job on the plain road, every
// note appended with append_note and the sound saved with save_audio; with more, streamed
// as it renders, which holds the score's distinct notes rather than its whole sound.
void write_wav(const scoretone::Score& score, const Options& options, Destination& destination,
               const scoretone::NotesRendered& notes_rendered) {
    if (options.jobs == 1) {
        destination.save(scoretone::render_score(score, options.render, notes_rendered));
        return;
    }
    scoretone::FileSink sink(destination.descriptor(), destination.given_path());
    scoretone::stream_wav(score, options.render, options.jobs, sink, notes_rendered);
}

// What the road needs of memory for `score`, for the message when it runs out.
std::uint64_t memory_needed(const scoretone::Score& score, const Options& options,
                            std::uint64_t samples) {
    return options.jobs == 1 ? plain_road_memory(samples)
                             : scoretone::stream_wav_memory(score, options.render, options.jobs);
}

}  // namespace

Converted convert(const Options& options) {
    const scoretone::ScoreSource source = source_of(options.score_path);
    const scoretone::Score score = source.read();
    const std::uint64_t samples = scoretone::checked_length(score, options.render, &source);
    Destination destination(options.output_path);
    std::optional<ProgressLine> progress;
    if (!options.quiet && (options.progress || isatty(STDERR_FILENO))) {
        progress.emplace(score.notes.size());
    }
    try {
        write_wav(score, options, destination,
                  progress ? progress->counter() : scoretone::NotesRendered{});
    } catch (const std::bad_alloc&) {
        throw std::runtime_error(out_of_memory(samples, memory_needed(score, options, samples)));
    }
    progress.reset();
    destination.commit();
    return {destination.name(), destination.is_standard_output(), score.notes.size(), samples};
}

}  // namespace score2wav
