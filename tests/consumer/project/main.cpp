// A program outside the tree that uses both installed libraries: it reads a one-note
// score, renders the note and saves it.
#include <scoretone/staffreader.h>
#include <scoretone/tonewright.h>

#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: consumer SCORE OUT.wav\n";
        return 2;
    }
    std::vector<Note> notes;
    std::vector<int> heights;
    std::vector<int> durations;
    parse_music_file(argv[1], notes, heights, durations);
    std::vector<float> sound;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        append_note(sound, notes[i], static_cast<unsigned char>(heights[i]),
                    static_cast<float>(durations[i]) * 0.25f, 4);
    }
    save_audio(argv[2], sound);
    std::cout << sound.size() << "\n";
}
