// Saves one sound of 10,000,000 samples (or the count given) to the path given, once, so
// that `/usr/bin/time -v` shows the peak memory of save_audio on top of the sound itself.

#include <iostream>
#include <string>
#include <vector>

#include <scoretone/tonewright.h>

int main(int argc, char** argv) {
    const long samples = argc == 3 ? std::stol(argv[2]) : 10'000'000;
    if (argc < 2 || argc > 3 || samples < 0) {
        std::cerr << "usage: save_audio_memory OUTPUT.wav [SAMPLES]\n";
        return 2;
    }
    const std::vector<float> sound(static_cast<std::size_t>(samples), 0.5f);
    save_audio(argv[1], sound);
    return 0;
}
