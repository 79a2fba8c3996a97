// Renders a score to a WAV file through the scoretone library and prints its samples.
#include <iostream>

#include <scoretone/scoretone.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: scoretone_consumer SCORE OUT.wav\n";
        return 2;
    }
    try {
        const scoretone::Score score = scoretone::read_score(argv[1]);
        scoretone::Settings settings;
        settings.harmonics = 4;
        // If this throws, write_wav is never reached. The count is held back and printed only once
        // the write has returned, so a failed write leaves standard output empty.
        const auto samples = scoretone::checked_length(score, settings);
        scoretone::write_wav(score, settings, argv[2]);
        std::cout << samples << '\n';
    } catch (const scoretone::ScoreError& error) {
        // Only this handler has a source to put before the message.
        std::cerr << error.source() << ": " << error.what() << '\n';
        return 1;
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}
