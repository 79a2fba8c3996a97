// The page's way into the libraries, for its workers, each with a module of its own: one
// plans a render (reads and checks the score and deals its distinct notes out), every one
// renders its share to 16-bit samples, and the planner joins them into the WAV file in
// score order, so every refusal and every byte is score2wav's.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <locale>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <scoretone/scoretone.h>

#include "pipeline/shared_plan.h"

namespace {

using emscripten::val;

// The render planned and not yet joined, with the plan whose score it renders.
struct Planned {
    scoretone::Plan plan;
    scoretone::SharedRender render;
};
std::unique_ptr<Planned> planned;

// A typed array that JavaScript owns, copied from `values`: a view into the module's memory
// would end with the vector.
template <class T>
val to_js(const std::vector<T>& values) {
    return val(emscripten::typed_memory_view(values.size(), values.data())).call<val>("slice");
}

// The WAV file written straight into a Uint8Array that JavaScript owns, so that the module
// never holds it whole.
class TypedArraySink : public scoretone::ByteSink {
public:
    void start(std::uint64_t file_size) override {
        array_ = val::global("Uint8Array").new_(static_cast<double>(file_size));
    }
    void write(const scoretone::ByteRun* runs, std::size_t count) override {
        for (std::size_t i = 0; i < count; ++i) {
            array_.call<void>("set", val(emscripten::typed_memory_view(runs[i].size, runs[i].data)),
                              at_);
            at_ += static_cast<double>(runs[i].size);
        }
    }
    const val& array() const { return array_; }

private:
    val array_ = val::null();
    double at_ = 0;
};

// The score as rendered, for the page to draw and follow: each note's pitch class, height,
// duration in units, length in samples and line in the text.
val score_of(const scoretone::Plan& plan) {
    const scoretone::Score& score = plan.score();
    const std::size_t count = score.notes.size();
    std::vector<std::int32_t> notes(count);
    std::vector<std::int32_t> lengths(count);
    for (std::size_t i = 0; i < count; ++i) {
        notes[i] = static_cast<std::int32_t>(score.notes[i]);
        lengths[i] = plan.note_samples(i);
    }
    val result = val::object();
    result.set("notes", to_js(notes));
    result.set("heights", to_js(score.heights));
    result.set("durations", to_js(score.durations));
    result.set("lengths", to_js(lengths));
    result.set("lines", to_js(score.lines));
    return result;
}

// The plan's warnings: [{line, message}], as score2wav warns of them; line 0 for one that
// names no line.
val warnings_of(const scoretone::Plan& plan) {
    val warnings = val::array();
    for (const scoretone::Warning& warning : plan.warnings()) {
        val entry = val::object();
        entry.set("line", warning.line);
        entry.set("message", scoretone::printable(warning, plan.score().source));
        warnings.call<void>("push", entry);
    }
    return warnings;
}

// The MIDI file of the plan's score at its unit, or null where a MIDI file cannot hold it
// (a unit without a MIDI tempo, a note longer than a delta time): the sound is offered all
// the same.
val midi_of(const scoretone::Plan& plan) {
    std::vector<unsigned char> bytes;
    try {
        scoretone::write_midi(plan.score(), plan.settings(), [&](const char* data, std::size_t size) {
            bytes.insert(bytes.end(), data, data + size);
        });
    } catch (const scoretone::SettingError&) {
        return val::null();
    } catch (const scoretone::ScoreError&) {
        return val::null();
    }
    return to_js(bytes);
}

// A failure as the page shows it: the message made printable, with `line` for a line of
// the score and `hint` where the library has one, or `setting` ("unit", "harmonics") and
// `reason` for a setting, which the page names by its field.
template <class Work>
val guarded(Work work) {
    const auto failure = [](const std::string& shown) {
        val result = val::object();
        result.set("error", shown);
        return result;
    };
    try {
        return work();
    } catch (const scoretone::SettingError& error) {
        val result = failure(scoretone::printable(error.what()));
        result.set("setting", std::string(scoretone::name_of(error.setting())));
        result.set("reason", scoretone::printable(error.reason()));
        return result;
    } catch (const scoretone::ScoreError& error) {
        val result = failure(scoretone::printable(error));
        if (error.line()) {
            result.set("line", static_cast<double>(*error.line()));
        }
        if (!error.hint().empty()) {
            result.set("hint", error.hint());
        }
        return result;
    } catch (const std::bad_alloc&) {
        return failure("out of memory: the sound of this score needs more memory than the "
                       "browser gives the page");
    } catch (const std::exception& error) {
        return failure(scoretone::printable(error.what()));
    }
}

// Reads the settings and the score, checks them, and deals the distinct notes out to up to
// `workers` workers. Gives {distinct, samples, wavSize, shares: [{notes, heights, seconds,
// harmonics}]}, a share per worker used, or a failure.
val plan_render(const std::string& score_text, const std::string& unit,
                const std::string& harmonics, unsigned workers) {
    planned.reset();
    return guarded([&] {
        scoretone::CheckedSettings settings;
        settings.set_unit(scoretone::decimal_comma_as_point(unit));
        settings.set_harmonics(harmonics);
        settings.set_jobs(1, "1");  // each worker renders on its own thread
        scoretone::Plan plan = scoretone::prepare_text(score_text, settings);
        scoretone::SharedRender render = scoretone::share_out(plan, workers);
        planned.reset(new Planned{std::move(plan), std::move(render)});
        const scoretone::SharedRender& shared = planned->render;
        val shares = val::array();
        for (unsigned worker = 0; worker < shared.workers(); ++worker) {
            std::vector<std::int32_t> notes;
            std::vector<std::int32_t> heights;
            std::vector<float> seconds;
            for (const std::size_t number : shared.share(worker)) {
                const scoretone::NoteRequest request = shared.request(number);
                notes.push_back(static_cast<std::int32_t>(request.note));
                heights.push_back(request.height);
                seconds.push_back(request.seconds);
            }
            val share = val::object();
            share.set("notes", to_js(notes));
            share.set("heights", to_js(heights));
            share.set("seconds", to_js(seconds));
            share.set("harmonics", shared.settings().harmonics);
            shares.call<void>("push", share);
        }
        val result = val::object();
        result.set("distinct", static_cast<double>(shared.distinct_count()));
        result.set("samples", static_cast<double>(shared.samples()));
        result.set("wavSize", static_cast<double>(planned->plan.wav_size()));
        result.set("shares", shares);
        return result;
    });
}

// The 16-bit samples of a share's notes, one after another, as a Uint8Array, or a
// failure. `on_progress(done)` hears of the notes rendered.
val render_share(val share, val on_progress) {
    return guarded([&] {
        const auto notes = emscripten::convertJSArrayToNumberVector<std::int32_t>(share["notes"]);
        const auto heights = emscripten::convertJSArrayToNumberVector<std::int32_t>(share["heights"]);
        const auto seconds = emscripten::convertJSArrayToNumberVector<float>(share["seconds"]);
        const int harmonics = share["harmonics"].as<int>();
        std::vector<unsigned char> bytes;
        for (std::size_t i = 0; i < notes.size(); ++i) {
            const std::vector<unsigned char> note = scoretone::render_pcm16(
                {static_cast<Note>(notes[i]), static_cast<unsigned char>(heights[i]),
                 seconds[i], harmonics});
            bytes.insert(bytes.end(), note.begin(), note.end());
            on_progress(static_cast<double>(i + 1));
        }
        return to_js(bytes);
    });
}

// The Uint8Arrays `pieces` one after another, each copied straight into place, so that a
// share put together from renderings kept in JavaScript is copied once.
std::vector<unsigned char> joined_bytes(const val& pieces) {
    const unsigned count = pieces["length"].as<unsigned>();
    std::size_t size = 0;
    for (unsigned i = 0; i < count; ++i) {
        size += pieces[i]["length"].as<std::size_t>();
    }
    std::vector<unsigned char> bytes(size);
    std::size_t at = 0;
    for (unsigned i = 0; i < count; ++i) {
        const val piece = pieces[i];
        const std::size_t length = piece["length"].as<std::size_t>();
        val(emscripten::typed_memory_view(length, bytes.data() + at)).call<void>("set", piece);
        at += length;
    }
    return bytes;
}

// The WAV file of the render planned, from every share's samples in the order of the
// shares, each share as the Uint8Arrays of its notes in order: {wav, samples, summary,
// score, warnings, midi} (score as score_of gives it, warnings as warnings_of, midi as
// midi_of), or a failure.
val join_render(val renderings) {
    return guarded([&] {
        const std::unique_ptr<Planned> render = std::move(planned);
        if (!render) {
            throw std::logic_error("no render is planned");
        }
        std::vector<std::vector<unsigned char>> bytes;
        const unsigned count = renderings["length"].as<unsigned>();
        for (unsigned worker = 0; worker < count; ++worker) {
            bytes.push_back(joined_bytes(renderings[worker]));
        }
        TypedArraySink wav;
        render->render.join(bytes, wav);
        const scoretone::Plan& plan = render->plan;
        val result = val::object();
        result.set("wav", wav.array());
        result.set("samples", static_cast<double>(plan.samples()));
        result.set("summary", scoretone::summary_text(plan.score().notes.size(), plan.samples()));
        result.set("score", score_of(plan));
        result.set("warnings", warnings_of(plan));
        result.set("midi", midi_of(plan));
        return result;
    });
}

// The unit as the unit field shows it: the shortest text that reads back to the same float,
// without the locale.
std::string unit_text(float unit) {
    for (int digits = 1;; ++digits) {
        std::ostringstream text;
        text.imbue(std::locale::classic());
        text.precision(digits);
        text << unit;
        std::istringstream back(text.str());
        back.imbue(std::locale::classic());
        float read = 0;
        back >> read;
        if (read == unit || digits == 9) {
            return text.str();
        }
    }
}

// The score text of the MIDI file in `bytes` (a Uint8Array), with the unit read from it and
// what the reader changed: {text, unit, warnings: [{line: 0, message}]}, or a failure.
val read_midi_file(val bytes) {
    return guarded([&] {
        const auto data = emscripten::convertJSArrayToNumberVector<unsigned char>(bytes);
        const scoretone::MidiScore read = scoretone::parse_midi(
            std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
        val warnings = val::array();
        for (const std::string& warning : read.warnings) {
            val entry = val::object();
            entry.set("line", 0);
            entry.set("message", scoretone::printable(warning));
            warnings.call<void>("push", entry);
        }
        val result = val::object();
        result.set("text", scoretone::score_text(read.score));
        result.set("unit", unit_text(read.unit));
        result.set("warnings", warnings);
        return result;
    });
}

// The settings that score2wav takes when none are given, as the page's inputs show them,
// the sounds' sample rate and the bytes of a WAV file's header.
val default_settings() {
    std::ostringstream unit;
    unit << scoretone::default_unit;
    val settings = val::object();
    settings.set("unit", unit.str());
    settings.set("harmonics", scoretone::default_harmonics);
    settings.set("sampleRate", scoretone::samples_per_second());
    settings.set("wavHeaderSize", static_cast<double>(scoretone::wav_header_size()));
    return settings;
}

}  // namespace

EMSCRIPTEN_BINDINGS(playground) {
    emscripten::function("planRender", &plan_render);
    emscripten::function("renderShare", &render_share);
    emscripten::function("joinRender", &join_render);
    emscripten::function("defaultSettings", &default_settings);
    emscripten::function("readMidi", &read_midi_file);
}
