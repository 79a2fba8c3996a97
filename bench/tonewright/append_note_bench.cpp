#include <benchmark/benchmark.h>

#include <vector>

#include "side_by_side.h"
#include <scoretone/tonewright.h>

namespace {

constexpr float note_seconds = 0.25f;
constexpr int note_harmonics = 8;

// The floor: the same create_note calls alone, each note dropped as soon as it is made.
void render_notes(int notes) {
    for (int k = 0; k < notes; ++k) {
        const std::vector<float> note = create_note(Note::A, 4, note_seconds, note_harmonics);
        benchmark::DoNotOptimize(note.data());
    }
}

// Notes of 0.25 s with 8 harmonics appended one by one to a sound that starts empty.
// Argument: the number of notes, which is also what an item is.
void append_note_vs_floor(benchmark::State& state) {
    const auto notes = static_cast<int>(state.range(0));
    run_side_by_side(
        state, notes, 1, [&] { render_notes(notes); },
        [&] {
            std::vector<float> sound;
            for (int k = 0; k < notes; ++k) {
                append_note(sound, Note::A, 4, note_seconds, note_harmonics);
            }
            benchmark::DoNotOptimize(sound.data());
        });
}

// The growth of the sound alone: the same notes, rendered once beforehand, joined with
// concatenate_sounds (append_note's own growth) to a sound that starts empty, against the
// same floor. Its ratio is the part of append_note's ratio that growing the sound takes.
void sound_growth_vs_floor(benchmark::State& state) {
    const auto notes = static_cast<int>(state.range(0));
    const std::vector<float> note = create_note(Note::A, 4, note_seconds, note_harmonics);
    run_side_by_side(
        state, notes, 1, [&] { render_notes(notes); },
        [&] {
            std::vector<float> sound;
            for (int k = 0; k < notes; ++k) {
                concatenate_sounds(sound, note);
            }
            benchmark::DoNotOptimize(sound.data());
        });
}

BENCHMARK(append_note_vs_floor)
    ->ArgName("notes")
    ->Arg(20)
    ->Arg(200)
    ->Arg(2'000)
    ->Apply(side_by_side_settings)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(sound_growth_vs_floor)
    ->ArgName("notes")
    ->Arg(20)
    ->Arg(200)
    ->Arg(2'000)
    ->Apply(cheap_subject_settings)
    ->Unit(benchmark::kMillisecond);

}  // namespace
