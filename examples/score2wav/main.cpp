// score2wav: renders a score file to a WAV file with staffreader and tonewright.

#include <cstddef>
#include <exception>
#include <iostream>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "length_limit.h"
#include "options.h"
#include "output.h"
#include "progress.h"
#include <road/road.h>
#include "score_source.h"
#include "summary.h"

namespace {

// Exit codes: 1 for a failure of the libraries or of the score, 2 for a command line that
// cannot be used (a usage error, a setting that the road refuses, a WAV file for a terminal).
constexpr int exit_failure = 1;
constexpr int exit_usage = 2;

std::vector<float> render(const road::Score& score, const score2wav::Options& options) {
    std::optional<score2wav::ProgressLine> progress;
    if (!options.quiet && (options.progress || isatty(STDERR_FILENO))) {
        progress.emplace(score.notes.size());
    }
    return road::render(score, options.render, options.jobs,
                        progress ? progress->counter() : road::NotesRendered{});
}

// Reads the score and checks its length before anything is rendered, renders it and only
// then saves it, so a failure never leaves a partial file.
void convert(const score2wav::Options& options) {
    const score2wav::ScoreSource source(options.score_path);
    const road::Score score = source.read();
    const std::size_t samples = score2wav::checked_length(score, options.render, source);
    try {
        score2wav::save_sound(options.output_path, render(score, options));
    } catch (const std::bad_alloc&) {
        throw std::runtime_error(score2wav::out_of_memory(samples));
    }
    if (!options.quiet) {
        score2wav::print_summary(options.output_path, score.notes.size(), samples);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    try {
        const score2wav::Options options = score2wav::parse_options(args);
        if (options.action == score2wav::Action::help) {
            std::cout << score2wav::usage();
            return 0;
        }
        if (options.action == score2wav::Action::version) {
            std::cout << "score2wav " SCORE2WAV_VERSION "\n";
            return 0;
        }
        if (options.output_path == "-") {
            const std::string refusal = score2wav::standard_output_refusal();
            if (!refusal.empty()) {
                std::cerr << "score2wav: " << refusal << '\n';
                return exit_usage;
            }
        }
        convert(options);
    } catch (const road::SettingError& error) {
        std::cerr << "score2wav: " << score2wav::option_of(error.setting()) << ' '
                  << error.reason() << '\n' << score2wav::try_help;
        return exit_usage;
    } catch (const score2wav::UsageError& error) {
        std::cerr << "score2wav: " << error.what() << '\n' << score2wav::try_help;
        return exit_usage;
    } catch (const std::bad_alloc&) {
        std::cerr << "score2wav: out of memory\n";
        return exit_failure;
    } catch (const std::exception& error) {
        std::cerr << "score2wav: " << error.what() << '\n';
        return exit_failure;
    }
    return 0;
}
