// The page's way into the libraries: a score's text and settings in, the WAV file and the
// score as the reader read it out, on the same road as score2wav, on the one thread of the
// Web Worker that calls it.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <emscripten/bind.h>
#include <emscripten/val.h>


#include "output/byte_sink.h"
#include "rules/checks.h"
#include "rules/errors.h"
#include "rules/printable.h"
#include "rules/score_length.h"
#include "input/score_source.h"
#include "rules/settings.h"
#include "rendering/stream_wav.h"

namespace {

using emscripten::val;

// A typed array that JavaScript owns, copied from `values`: a view into the module's memory
// would end with the vector.
template <class T>
val to_js(const std::vector<T>& values) {
    return val(emscripten::typed_memory_view(values.size(), values.data())).call<val>("slice");
}

// The score as rendered, for the page to draw and follow: each note's pitch class, height,
// duration in units, length in samples and line in the text.
val score_of(const scoretone::Score& score, const scoretone::RenderSettings& settings) {
    const std::size_t count = score.notes.size();
    std::vector<std::int32_t> notes(count);
    std::vector<std::int32_t> lengths(count);
    for (std::size_t i = 0; i < count; ++i) {
        notes[i] = static_cast<std::int32_t>(score.notes[i]);
        // Rendered, so every note has a length.
        lengths[i] = *scoretone::note_length(scoretone::note_request(score, i, settings).seconds);
    }
    val result = val::object();
    result.set("notes", to_js(notes));
    result.set("heights", to_js(score.heights));
    result.set("durations", to_js(score.durations));
    result.set("lengths", to_js(lengths));
    result.set("lines", to_js(score.lines));
    return result;
}

// A failure as the page shows it: the message made printable, with the line of the score
// or the setting it is about, when it is about one.
val failure(const std::string& message) {
    val result = val::object();
    result.set("error", scoretone::printable(message));
    return result;
}

// Reads the settings, checks the score and streams its WAV file on score2wav's road, so
// every refusal and every byte is score2wav's. `on_progress(done, total)` hears of the notes rendered.
// Gives {wav: Uint8Array, samples, score} (score as score_of gives it) or, on any failure,
// {error: message} with `line` for a line of the score, or `setting` ("unit", "harmonics")
// and `reason` for a setting, which the page names by its field.
val render_wav(const std::string& score_text, const std::string& unit,
               const std::string& harmonics, val on_progress) {
    val result = val::object();
    try {
        scoretone::RenderSettings settings;
        settings.unit = scoretone::parse_unit(unit);
        settings.harmonics = scoretone::parse_harmonics(harmonics);
        const scoretone::ScoreSource source = scoretone::ScoreSource::text(score_text);
        const scoretone::Score score = source.read();
        const std::uint64_t samples = scoretone::checked_length(score, settings, &source);
        const std::size_t total = score.notes.size();
        std::size_t done = 0;
        // The WAV file is streamed into memory as it renders: the page holds its 16-bit
        // samples, never the sound's floats.
        scoretone::MemorySink wav;
        scoretone::stream_wav(score, settings, 1, wav, [&](std::size_t notes) {
            done += notes;
            on_progress(done, total);
        });
        result.set("wav", to_js(wav.bytes()));
        result.set("samples", static_cast<double>(samples));
        result.set("score", score_of(score, settings));
    } catch (const scoretone::SettingError& error) {
        result = failure(error.what());
        result.set("setting", std::string(scoretone::name_of(error.setting())));
        result.set("reason", scoretone::printable(error.reason()));
    } catch (const scoretone::ScoreError& error) {
        result = failure(error.what());
        if (error.line()) {
            result.set("line", static_cast<double>(*error.line()));
        }
    } catch (const std::bad_alloc&) {
        result = failure("out of memory: the sound of this score needs more memory than the "
                         "browser gives the page");
    } catch (const std::exception& error) {
        result = failure(error.what());
    }
    return result;
}

// The settings that score2wav takes when none are given, as the page's inputs show them.
val default_settings() {
    const scoretone::RenderSettings defaults;
    std::ostringstream unit;
    unit << defaults.unit;
    val settings = val::object();
    settings.set("unit", unit.str());
    settings.set("harmonics", defaults.harmonics);
    return settings;
}

}  // namespace

EMSCRIPTEN_BINDINGS(playground) {
    emscripten::function("renderWav", &render_wav);
    emscripten::function("defaultSettings", &default_settings);
}
