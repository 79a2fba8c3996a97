#include "conversion.h"

#include <optional>

#include <unistd.h>

#include "progress.h"
#include "signals.h"

namespace score2wav {

scoretone::Conversion convert(const Options& options) {
    std::optional<ProgressLine> progress;
    scoretone::Hooks hooks;
    if (!options.quiet && (options.progress || isatty(STDERR_FILENO))) {
        // Made once the score is read, before any note renders, so the threads find it.
        hooks.checked = [&](std::size_t notes, std::uint64_t) { progress.emplace(notes); };
        hooks.notes_rendered = [&](std::size_t notes) { progress->add(notes); };
    }
    return scoretone::score2wav(options.score_path, options.output_path, options.settings, hooks,
                                remove_on_signal, options.formats);
}

}  // namespace score2wav
