// score2wav: renders a score file to a WAV file through the scoretone library.

#include <csignal>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include <scoretone/process.h>

#include "conversion.h"
#include "options.h"
#include "standard_streams.h"
#include "summary.h"
#include "warnings.h"

namespace {

// Exit codes: 1 for a failure of the libraries or of the score, 2 for a command line that
// cannot be used (a usage error, a setting that the library refuses, a WAV file for a terminal).
constexpr int exit_failure = 1;
constexpr int exit_usage = 2;

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    // A write past a file-size limit then fails and is reported, instead of ending the
    // program without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        const score2wav::Options options = score2wav::parse_options(args);
        if (options.action != score2wav::Action::convert) {
            std::cout << (options.action == score2wav::Action::help
                              ? score2wav::usage()
                              : "score2wav " SCORE2WAV_VERSION "\n")
                      << std::flush;
            if (!std::cout) {
                std::cerr << "score2wav: cannot write to standard output\n";
                return exit_failure;
            }
            return 0;
        }
        // Score text may go to a terminal; a file's bytes may not.
        const bool text_out = options.output_format() == scoretone::Format::text;
        const std::string refusal =
            text_out ? "" : scoretone::standard_output_refusal(options.output_path);
        if (!refusal.empty()) {
            std::cerr << "score2wav: " << refusal << '\n';
            return exit_usage;
        }
        // Before any file is opened, and after the refusal, which tells a closed standard
        // output from an open one.
        score2wav::open_closed_standard_streams();
        const scoretone::Conversion done = score2wav::convert(options);
        if (!options.quiet) {
            score2wav::print_warnings(done.score_name, done.warnings);
            score2wav::print_warnings(done.score_name, done.midi_warnings);
            score2wav::print_summary(done.output_name, done.to_standard_output, done.notes,
                                     done.samples);
        }
    } catch (const scoretone::SettingError& error) {
        std::cerr << "score2wav: " << score2wav::option_of(error.setting()) << ' '
                  << error.reason() << '\n';
        if (!error.hint().empty()) {
            std::cerr << "score2wav: hint: " << error.hint() << '\n';
        }
        std::cerr << score2wav::try_help;
        return exit_usage;
    } catch (const score2wav::UsageError& error) {
        std::cerr << "score2wav: " << error.what() << '\n' << error.hint() << score2wav::try_help;
        return exit_usage;
    } catch (const scoretone::OutOfMemory& error) {
        std::cerr << "score2wav: " << error.what() << '\n';
        return exit_failure;
    } catch (const std::bad_alloc&) {
        std::cerr << "score2wav: out of memory\n";
        return exit_failure;
    } catch (const scoretone::ScoreError& error) {
        std::cerr << "score2wav: " << scoretone::printable(error) << '\n';
        if (!error.hint().empty()) {
            std::cerr << "score2wav: hint: " << error.hint() << '\n';
        }
        return exit_failure;
    } catch (const scoretone::FileError& error) {
        std::cerr << "score2wav: " << scoretone::printable(error.explanation()) << '\n';
        return exit_failure;
    } catch (const std::exception& error) {
        std::cerr << "score2wav: " << scoretone::printable(error.what()) << '\n';
        return exit_failure;
    }
    return 0;
}
