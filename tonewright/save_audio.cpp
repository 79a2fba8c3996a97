#include <stdexcept>
#include <string>
#include <vector>

#include "audio_file.h"
#include <huge_pages.h>
#include <wav_format.h>
#include "tonewright.h"

void save_audio(std::string path, const std::vector<float>& sound) {
    AudioFile<float> file;
    // One channel holding a copy of the sound (a braced list would copy it twice).
    AudioFile<float>::AudioBuffer channels(1);
    channels.front() = huge_pages::copy_of(sound);
    file.setAudioBuffer(channels);
    file.setSampleRate(wav_format::sample_rate);
    file.setBitDepth(16);
    if (!file.save(path, AudioFileFormat::Wave)) {
        throw std::runtime_error("save_audio: failed to write \"" + path + "\"");
    }
}
