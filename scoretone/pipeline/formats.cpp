// The public functions of the score formats that need no files: MIDI bytes in and out,
// score text out, and the formats that file names say.

#include <scoretone/process.h>
#include <scoretone/scoretone.h>

#include "formats/file_names.h"
#include "formats/midi_writer.h"
#include "formats/score_text.h"
#include "pipeline/midi_input.h"
#include "pipeline/plan_work.h"

namespace scoretone {

MidiScore parse_midi(std::string_view bytes, const MidiReading& reading) {
    return read_midi_bytes(bytes, reading, "");
}

void write_midi(const Score& score, const Settings& settings,
                const std::function<void(const char* data, std::size_t size)>& sink) {
    check_score(score);
    const std::vector<unsigned char> bytes = midi_bytes(score, check(settings).value().unit);
    sink(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::string extension_of(const std::string& path) {
    return lower_case_extension(path);
}

Format score_format_of(const std::string& path) {
    return is_midi_extension(extension_of(path)) ? Format::midi : Format::text;
}

Format output_format_of(const std::string& path) {
    const std::string extension = extension_of(path);
    if (is_midi_extension(extension)) {
        return Format::midi;
    }
    return extension == ".txt" ? Format::text : Format::wav;
}

std::string score_text(const Score& score) {
    check_score(score);
    return text_of(score);
}

}  // namespace scoretone
