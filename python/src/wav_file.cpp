#include "wav_file.h"

#include <road/output_file.h>
#include <road/stream_wav.h>
#include <road/wav_output.h>

namespace scoretone_python {

void save_wav(const std::string& path, const std::vector<float>& sound) {
    road::OutputFile file(path);
    road::save_audio_through(file.descriptor(), sound, path);
    file.commit();
}

void stream_wav_file(const std::string& path, const road::Score& score,
                     const road::RenderSettings& settings, unsigned jobs,
                     const road::InterruptionPoint& interruption_point) {
    road::OutputFile file(path);
    road::FileSink sink(file.descriptor(), path, interruption_point);
    road::stream_wav(score, settings, jobs, sink, {}, interruption_point);
    file.commit();
}

}  // namespace scoretone_python
