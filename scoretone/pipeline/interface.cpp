// The public functions of the library that need no files of their own: each hands its
// work to the pipeline.

#include <scoretone/scoretone.h>

#include <cstring>
#include <string>

#include "input/score_reader.h"
#include "output/byte_sink.h"
#include "pipeline/pipeline.h"
#include "rules/checks.h"
#include "rules/score_length.h"

namespace scoretone {

namespace {

// A byte sink that hands each run to a caller's function.
class CallbackSink : public ByteSink {
public:
    explicit CallbackSink(const std::function<void(const char*, std::size_t)>& take)
        : take_(take) {}
    void write(const ByteRun* runs, std::size_t count) override {
        for (std::size_t i = 0; i < count; ++i) {
            take_(reinterpret_cast<const char*>(runs[i].data), runs[i].size);
        }
    }

private:
    const std::function<void(const char*, std::size_t)>& take_;
};

}  // namespace

float samples_per_second() {
    return sample_rate;
}

Score read_score(const std::string& path) {
    return source_of(path).read();
}

Score parse_score(std::string_view text) {
    // Read where it stands: no copy of the text, and a text's score has no name.
    return read_score_text(text);
}

std::uint64_t checked_length(const Score& score, const Settings& settings) {
    return checked_length(score, job_of(settings).render);
}

std::vector<float> render(const Score& score, const Settings& settings, const Hooks& hooks) {
    return render_sound(score, job_of(settings), hooks);
}

void write_wav(const Score& score, const Settings& settings,
               const std::function<void(const char* data, std::size_t size)>& sink,
               const Hooks& hooks) {
    CallbackSink callback(sink);
    stream_to(score, job_of(settings), callback, hooks);
}

}  // namespace scoretone
