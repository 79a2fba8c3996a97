#include "wav_file.h"

#include <stdexcept>

#include <scoretone/tonewright.h>

#include <road/descriptors.h>
#include <road/errors.h>
#include <road/output_file.h>

namespace scoretone_python {

void save_wav(const std::string& path, const std::vector<float>& sound) {
    road::OutputFile file(path);
    try {
        save_audio(road::path_of_descriptor(file.descriptor()), sound);
    } catch (const std::runtime_error&) {
        // The library names the descriptor's path; the user gave this one.
        throw road::FileError(road::FileError::Action::write, path, 0);
    }
    file.commit();
}

}  // namespace scoretone_python
