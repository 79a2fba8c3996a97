// The public functions of the library that need no files of their own: each is a plan's.

#include <scoretone/scoretone.h>

#include <string>

#include <wav_format.h>

#include "input/score_reader.h"
#include "pipeline/plan_work.h"
#include "rendering/render.h"

namespace scoretone {

float samples_per_second() {
    return wav_format::sample_rate;
}

std::size_t wav_header_size() {
    return wav_format::header_size;
}

Score read_score(const std::string& path) {
    return source_of(path).read();
}

Score parse_score(std::string_view text) {
    // Read where it stands: no copy of the text, and a text's score has no name.
    return read_score_text(text);
}

std::vector<float> render_note(Note note, unsigned char height, float seconds, int harmonics,
                               const std::function<void()>& interruption_point) {
    return synthesize({note, height, seconds, harmonics}, interruption_point);
}

std::uint64_t checked_length(const Score& score, const Settings& settings) {
    return plan_of_borrowed(score, settings).samples();
}

std::vector<float> render(const Score& score, const Settings& settings, const Hooks& hooks) {
    return plan_of_borrowed(score, settings).render(hooks);
}

void write_wav(const Score& score, const Settings& settings, const Sink& sink,
               const Hooks& hooks) {
    plan_of_borrowed(score, settings).write_wav(sink, hooks);
}

}  // namespace scoretone
