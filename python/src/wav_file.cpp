#include "wav_file.h"

namespace scoretone_python {

void save_wav(const std::string& path, const std::vector<float>& sound) {
    scoretone::save_sound(sound, path);
}

void stream_wav_file(const std::string& path, const scoretone::Score& score,
                     const scoretone::Settings& settings,
                     const std::function<void()>& interruption_point) {
    scoretone::Hooks hooks;
    hooks.interruption_point = interruption_point;
    scoretone::write_wav(score, settings, path, hooks);
}

}  // namespace scoretone_python
