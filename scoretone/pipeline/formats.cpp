// The public functions of the score formats that need no files: MIDI bytes in and out,
// and score text out.

#include <scoretone/scoretone.h>

#include "formats/midi_writer.h"
#include "formats/score_text.h"
#include "pipeline/pipeline.h"

namespace scoretone {

MidiScore parse_midi(std::string_view bytes, const MidiReading& reading) {
    return read_midi_bytes(bytes, reading, "");
}

void write_midi(const Score& score, const Settings& settings,
                const std::function<void(const char* data, std::size_t size)>& sink) {
    check_score(score);
    const std::vector<unsigned char> bytes = midi_bytes(score, job_of(settings).render.unit);
    sink(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::string score_text(const Score& score) {
    check_score(score);
    return text_of(score);
}

}  // namespace scoretone
