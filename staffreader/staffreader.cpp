#include <stdexcept>

#include "staffreader.h"

void parse_music_file(std::string path, std::vector<Note>&, std::vector<int>&, std::vector<int>&) {
    throw std::runtime_error("parse_music_file: cannot open \"" + path + "\"");
}
