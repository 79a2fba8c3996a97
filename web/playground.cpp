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

#include <road/road.h>
#include <road/score_length.h>
#include <road/settings.h>

namespace {

using emscripten::val;

// Files of the module's in-memory file system, removed after every render.
const std::string score_path = "/score.txt";
const std::string wav_path = "/score.wav";

void write_text(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    if (!file.flush()) {
        throw std::runtime_error("playground: cannot store the score in memory");
    }
}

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

// The line, counted from 1, of each of the first `note_count` notes of `text`, a score that
// the reader accepted: a line holds a note exactly when its first byte other than space,
// tab and CR exists and is not '#'.
std::vector<std::int32_t> note_lines(const std::string& text, std::size_t note_count) {
    std::vector<std::int32_t> lines;
    lines.reserve(note_count);
    std::int32_t number = 1;
    for (std::size_t begin = 0; lines.size() < note_count && begin < text.size(); ++number) {
        const std::size_t end = std::min(text.find('\n', begin), text.size());
        const std::size_t first = text.find_first_not_of(" \t\r", begin);
        if (first < end && text[first] != '#') {
            lines.push_back(number);
        }
        begin = end + 1;
    }
    return lines;
}

// The score as rendered, for the page to draw and follow: each note's pitch class, height,
// duration in units, length in samples and line in the text.
val score_of(const road::Score& score, const road::RenderSettings& settings,
             const std::string& text) {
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
    result.set("lines", to_js(note_lines(text, count)));
    return result;
}

// Reads the settings as score2wav does, so a bad one gets the program's own message, then
// renders the score and saves it. `on_progress(done, total)` hears of the notes rendered.
// Gives {wav: Uint8Array, samples, score} (score as score_of gives it) or, on any failure,
// {error: message}.
val render_wav(const std::string& score_text, const std::string& unit,
               const std::string& harmonics, val on_progress) {
    val result = val::object();
    try {
        road::RenderSettings settings;
        settings.unit = road::parse_unit(unit);
        settings.harmonics = road::parse_harmonics(harmonics);
        write_text(score_path, score_text);
        const road::Score score = road::read_score(score_path);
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
        result.set("score", score_of(score, settings, score_text));
    } catch (const std::bad_alloc&) {
        result = val::object();
        result.set("error", std::string("out of memory: the sound of this score needs more "
                                        "memory than the browser gives the page"));
    } catch (const std::exception& error) {
        result = val::object();
        result.set("error", std::string(error.what()));
    }
    std::remove(score_path.c_str());
    std::remove(wav_path.c_str());
    return result;
}

// The settings that score2wav takes when none are given, as the page's inputs show them,
// and the most harmonics it takes.
val default_settings() {
    const road::RenderSettings defaults;
    std::ostringstream unit;
    unit << defaults.unit;
    val settings = val::object();
    settings.set("unit", unit.str());
    settings.set("harmonics", defaults.harmonics);
    settings.set("maxHarmonics", road::max_harmonics);
    return settings;
}

}  // namespace

EMSCRIPTEN_BINDINGS(playground) {
    emscripten::function("renderWav", &render_wav);
    emscripten::function("defaultSettings", &default_settings);
}
