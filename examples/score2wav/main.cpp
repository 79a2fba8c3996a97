// score2wav: renders a score file to a WAV file with staffreader and tonewright.

#include <cstddef>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include <scoretone/tonewright.h>

#include "options.h"
#include "road.h"

namespace {

constexpr double sample_rate = 44100.0;  // samples per second of every rendered sound

// Exit codes: 1 for a failure of the libraries, 2 for a command line that cannot be used
// (a usage error, or a setting that the road refuses).
constexpr int exit_failure = 1;
constexpr int exit_usage = 2;

// The one line printed on success, e.g. "out.wav: 42 notes, 10.5 s".
void print_summary(const std::string& output_path, std::size_t note_count,
                   std::size_t sample_count) {
    std::cout << output_path << ": " << note_count << (note_count == 1 ? " note, " : " notes, ")
              << static_cast<double>(sample_count) / sample_rate << " s\n";
}

// Reads, renders and only then saves, so a failure never leaves a partial file.
void convert(const score2wav::Options& options) {
    const road::Score score = road::read_score(options.score_path);
    const std::vector<float> sound = road::render(score, options.render, options.jobs);
    save_audio(options.output_path, sound);
    print_summary(options.output_path, score.notes.size(), sound.size());
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    try {
        const auto options = score2wav::parse_options(args);
        if (!options) {
            std::cout << score2wav::usage();
            return 0;
        }
        convert(*options);
    } catch (const road::SettingError& error) {
        std::cerr << "score2wav: " << error.what() << '\n' << score2wav::usage();
        return exit_usage;
    } catch (const std::exception& error) {
        std::cerr << "score2wav: " << error.what() << '\n';
        return exit_failure;
    }
    return 0;
}
