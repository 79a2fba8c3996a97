#include "wav_file.h"

#include "output/output_file.h"
#include "rendering/stream_wav.h"
#include "output/wav_output.h"

namespace scoretone_python {

void save_wav(const std::string& path, const std::vector<float>& sound) {
    scoretone::OutputFile file(path);
    scoretone::save_audio_through(file.descriptor(), sound, path);
    file.commit();
}

void stream_wav_file(const std::string& path, const scoretone::Score& score,
                     const scoretone::RenderSettings& settings, unsigned jobs,
                     const scoretone::InterruptionPoint& interruption_point) {
    scoretone::OutputFile file(path, interruption_point);
    scoretone::FileSink sink(file.descriptor(), path, interruption_point);
    scoretone::stream_wav(score, settings, jobs, sink, {}, interruption_point);
    file.commit();
}

}  // namespace scoretone_python
