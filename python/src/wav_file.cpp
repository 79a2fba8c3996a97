/*
 * Forwards to the library's writer, whose exceptions reach the caller unchanged.
 */
#include "wav_file.h"

namespace scoretone_python {

void save_wav(const std::string& path, const std::vector<float>& sound) {
    scoretone::save_sound(sound, path);
}

}  // namespace scoretone_python
