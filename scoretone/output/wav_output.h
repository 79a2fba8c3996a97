#pragma once

#include <string>
#include <vector>

#include "output/byte_sink.h"
#include "output/descriptor_sink.h"
#include "vocabulary/callbacks.h"

namespace scoretone {

// The bytes that save_audio writes of `sound`, its header and its samples, to `sink`, a
// batch at a time: no second copy of the sound is held.
void write_sound(ByteSink& sink, const std::vector<float>& sound);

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
