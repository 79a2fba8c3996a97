// The page's way into the libraries: a score's text and settings in, the WAV file out, on
// the same road as score2wav, on the one thread of the Web Worker that calls it.

#include <cstddef>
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

// Reads the settings as score2wav does, so a bad one gets the program's own message, then
// renders the score and saves it. `on_progress(done, total)` hears of the notes rendered.
// Gives {wav: Uint8Array, notes, samples} or, on any failure, {error: message}.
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
        const std::vector<unsigned char> wav = read_bytes(wav_path);
        // A copy that JavaScript owns: the view into the module's memory ends with `wav`.
        result.set("wav", val(emscripten::typed_memory_view(wav.size(), wav.data()))
                              .call<val>("slice"));
        result.set("notes", total);
        result.set("samples", sound.size());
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
