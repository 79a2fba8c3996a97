// What the C++ libraries give, for the Python tests to compare with:
//   reference lists SCORE     prints "note height duration" for every note of the score
//   reference note NOTE HEIGHT SECONDS HARMONICS OUT
//                             writes create_note's samples to OUT as raw float32; SECONDS
//                             is read with strtof, so a hexadecimal float arrives exact

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <scoretone/staffreader.h>
#include <scoretone/tonewright.h>

namespace {

int print_lists(const std::string& path) {
    std::vector<Note> notes;
    std::vector<int> heights;
    std::vector<int> durations;
    parse_music_file(path, notes, heights, durations);
    for (std::size_t i = 0; i < notes.size(); ++i) {
        std::cout << static_cast<int>(notes[i]) << ' ' << heights[i] << ' ' << durations[i]
                  << '\n';
    }
    return 0;
}

int write_note(char** args) {
    const std::vector<float> sound =
        create_note(static_cast<Note>(std::atoi(args[0])),
                    static_cast<unsigned char>(std::atoi(args[1])), std::strtof(args[2], nullptr),
                    std::atoi(args[3]));
    std::ofstream out(args[4], std::ios::binary);
    out.write(reinterpret_cast<const char*>(sound.data()),
              static_cast<std::streamsize>(sound.size() * sizeof(float)));
    return out ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "lists" && argc == 3) {
        return print_lists(argv[2]);
    }
    if (command == "note" && argc == 7) {
        return write_note(argv + 2);
    }
    std::cerr << "usage: reference lists SCORE | reference note NOTE HEIGHT SECONDS HARMONICS OUT\n";
    return 2;
}
