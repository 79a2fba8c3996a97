#include "staffreader.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "score_reading.h"

void parse_music_file(std::string path, std::vector<Note>& notes, std::vector<int>& heights,
                      std::vector<int>& durations) {
    score_reading::ReadError error =
        score_reading::read_file(path, {notes, heights, durations, nullptr});
    if (error) {
        // The message alone outlives the error, so that a long quoted line is held once
        // besides the exception's own copy.
        const std::string message = std::move(error.message);
        error = {};
        throw std::runtime_error(message);
    }
}
