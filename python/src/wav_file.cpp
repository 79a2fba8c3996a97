#include "wav_file.h"

#include <stdexcept>
#include <system_error>

#include <scoretone/tonewright.h>

#include <road/byte_sink.h>
#include <road/descriptor_sink.h>
#include <road/descriptors.h>
#include <road/errors.h>
#include <road/output_file.h>
#include <road/stream_wav.h>

namespace scoretone_python {

namespace {

road::FileError write_failure(const std::string& path, int error_number) {
    return road::FileError(road::FileError::Action::write, path, error_number);
}

// The output file's descriptor as a sink whose failures are the file's, with their errno.
class FileSink : public road::ByteSink {
public:
    FileSink(const road::OutputFile& file, const std::string& path,
             const road::InterruptionPoint& interruption_point)
        : sink_(file.descriptor(), interruption_point), path_(path) {}

    void write(const road::ByteRun* runs, std::size_t count) override {
        try {
            sink_.write(runs, count);
        } catch (const std::system_error& error) {
            throw write_failure(path_, error.code().value());
        }
    }

private:
    road::DescriptorSink sink_;
    const std::string& path_;
};

}  // namespace

void save_wav(const std::string& path, const std::vector<float>& sound) {
    road::OutputFile file(path);
    try {
        save_audio(road::path_of_descriptor(file.descriptor()), sound);
    } catch (const std::runtime_error&) {
        // The library names the descriptor's path; the user gave this one.
        throw write_failure(path, 0);
    }
    file.commit();
}

void stream_wav_file(const std::string& path, const road::Score& score,
                     const road::RenderSettings& settings, unsigned jobs,
                     const road::InterruptionPoint& interruption_point) {
    road::OutputFile file(path);
    FileSink sink(file, path, interruption_point);
    road::stream_wav(score, settings, jobs, sink, {}, interruption_point);
    file.commit();
}

}  // namespace scoretone_python
