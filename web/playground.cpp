// The page's way into the libraries: a score's text and settings in, the WAV file and the
// score as the reader read it out, on the same road as score2wav, on the one thread of the
// Web Worker that calls it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <scoretone/tonewright.h>

#include <road/checks.h>
#include <road/errors.h>
#include <road/printable.h>
#include <road/road.h>
#include <road/score_length.h>
#include <road/score_source.h>
#include <road/settings.h>

namespace {

using emscripten::val;

// The module's in-memory file for the WAV file, removed after every render.
const std::string wav_path = "/score.wav";

std::vector<unsigned char> read_bytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A typed array that JavaScript owns, copied from `values`: a view into the module's memory
// would end with the vector.
template <class T>
val to_js(const std::vector<T>& values) {
    return val(emscripten::typed_memory_view(values.size(), values.data())).call<val>("slice");
}

// The score as rendered, for the page to draw and follow: each note's pitch class, height,
// duration in units, length in samples and line in the text.
val score_of(const road::Score& score, const road::RenderSettings& settings,
             const road::ScoreSource& source) {
    const std::size_t count = score.notes.size();
    std::vector<std::int32_t> notes(count);
    std::vector<std::int32_t> lengths(count);
    for (std::size_t i = 0; i < count; ++i) {
        notes[i] = static_cast<std::int32_t>(score.notes[i]);
        // Rendered, so every note has a length.
        lengths[i] = *road::note_length(road::note_request(score, i, settings).seconds);
    }
    val result = val::object();
    result.set("notes", to_js(notes));
    result.set("heights", to_js(score.heights));
    result.set("durations", to_js(score.durations));
    result.set("lengths", to_js(lengths));
    std::vector<std::int32_t> lines;
    for (const std::size_t line : source.note_lines()) {
        lines.push_back(static_cast<std::int32_t>(line));
    }
    result.set("lines", to_js(lines));
    return result;
}

// A failure as the page shows it: the message made printable, with the line of the score
// or the setting it is about, when it is about one.
val failure(const std::string& message) {
    val result = val::object();
    result.set("error", road::printable(message));
    return result;
}

// Reads the settings, checks the score and renders it on score2wav's road, so every refusal
// is score2wav's, then saves it. `on_progress(done, total)` hears of the notes rendered.
// Gives {wav: Uint8Array, samples, score} (score as score_of gives it) or, on any failure,
// {error: message} with `line` for a line of the score, or `setting` ("unit", "harmonics")
// and `reason` for a setting, which the page names by its field.
val render_wav(const std::string& score_text, const std::string& unit,
               const std::string& harmonics, val on_progress) {
    val result = val::object();
    try {
        road::RenderSettings settings;
        settings.unit = road::parse_unit(unit);
        settings.harmonics = road::parse_harmonics(harmonics);
        const road::ScoreSource source = road::ScoreSource::text(score_text);
        const road::Score score = source.read();
        road::checked_length(score, settings, &source);
        const std::size_t total = score.notes.size();
        std::size_t done = 0;
        const std::vector<float> sound =
            road::render(score, settings, 1, [&](std::size_t notes) {
                done += notes;
                on_progress(done, total);
            });
        save_audio(wav_path, sound);
        result.set("wav", to_js(read_bytes(wav_path)));
        result.set("samples", sound.size());
        result.set("score", score_of(score, settings, source));
    } catch (const road::SettingError& error) {
        result = failure(error.what());
        result.set("setting", std::string(road::name_of(error.setting())));
        result.set("reason", road::printable(error.reason()));
    } catch (const road::ScoreError& error) {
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
    std::remove(wav_path.c_str());
    return result;
}

// The settings that score2wav takes when none are given, as the page's inputs show them.
val default_settings() {
    const road::RenderSettings defaults;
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
