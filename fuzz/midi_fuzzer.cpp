// Fuzzes the MIDI file reader: the input's first byte picks how it reads (a track or none,
// the highest of notes at once or not), the rest is the file. A read returns a score
// that check_score takes, with a unit above 0; a refusal is a ScoreError of one line
// without a line number. A score read is written as a MIDI file again and read back to
// the same notes and heights, its durations the same up to a common factor.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <scoretone/scoretone.h>

namespace {

void check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

// Whether `again` is `score` with every duration divided by one common factor.
bool same_up_to_a_factor(const scoretone::Score& score, const scoretone::Score& again) {
    if (again.notes != score.notes || again.heights != score.heights ||
        again.durations.size() != score.durations.size() || score.durations.empty()) {
        return false;
    }
    const std::int64_t factor = score.durations[0] / again.durations[0];
    for (std::size_t i = 0; i < score.durations.size(); ++i) {
        if (std::int64_t{again.durations[i]} * factor != score.durations[i]) {
            return false;
        }
    }
    return factor >= 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    scoretone::MidiReading reading;
    reading.top = (data[0] & 0x80) != 0;
    if ((data[0] & 0x0F) != 0) {
        reading.track = data[0] & 0x0F;
    }
    const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);
    scoretone::MidiScore read;
    try {
        read = scoretone::parse_midi(file, reading);
    } catch (const scoretone::ScoreError& error) {
        const std::string message = error.what();
        check(!message.empty() && message.find('\n') == std::string::npos,
              "a refusal is one line");
        check(!error.line(), "a MIDI file's refusal names no line");
        return 0;
    }
    scoretone::check_score(read.score);
    check(read.score.lines.empty(), "a MIDI score has no lines");
    check(read.unit > 0, "the unit is above 0");

    scoretone::Settings settings;
    settings.unit = read.unit;
    settings.jobs = 1;
    std::string written;
    try {
        scoretone::write_midi(read.score, settings, [&](const char* bytes, std::size_t count) {
            written.append(bytes, count);
        });
    } catch (const scoretone::SettingError&) {
        return 0;  // a unit that no MIDI tempo gives
    } catch (const scoretone::ScoreError&) {
        return 0;  // a duration longer than a MIDI delta time
    }
    const scoretone::MidiScore again = scoretone::parse_midi(written);
    check(same_up_to_a_factor(read.score, again.score), "a written score reads back");
    return 0;
}
