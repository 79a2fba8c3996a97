#pragma once

#include <string>
#include <vector>

#include "output/byte_sink.h"
#include "output/descriptor_sink.h"
#include "rendering/render.h"

namespace scoretone {

// save_audio's file of `sound`, written through `descriptor` (reopened by its own path,
// never by a name in a folder). A failure is a FileError(write) for `path`, the path the
// user gave; save_audio does not tell the system's reason.
void save_audio_through(int descriptor, const std::vector<float>& sound,
                        const std::string& path);

// A DescriptorSink whose failures are FileError(write) for `path`, with the system's reason.
class FileSink : public ByteSink {
public:
    FileSink(int descriptor, std::string path, InterruptionPoint interruption_point = {});
    void write(const ByteRun* runs, std::size_t count) override;

private:
    DescriptorSink sink_;
    std::string path_;
};

}  // namespace scoretone
