#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "side_by_side.h"
#include <scoretone/tonewright.h>

namespace {

// The floor: the bare sum of `harmonics` partials into a buffer, one sinf per partial per
// sample, with the phase expression of the rendering. No peak, no division, no fade, no
// allocation.
void sum_partials(std::vector<float>& buffer, float frequency, int harmonics) {
    const int n = static_cast<int>(buffer.size());
    for (int h = 1; h <= harmonics; ++h) {
        const float partial_frequency = frequency * static_cast<float>(h);
        const float amplitude = 1.0f / static_cast<float>(h);
        for (int i = 0; i < n; ++i) {
            const float phase = ((6.2831855f * partial_frequency) * static_cast<float>(i)) / 44100.0f;
            buffer[i] = amplitude * std::sin(phase) + buffer[i];
        }
    }
}

// A of height 4, whose frequency is exactly 440 Hz. Arguments: duration in milliseconds,
// harmonics. An item is one sinf call, a partial of one sample.
struct Workload {
    float duration;
    int harmonics;
    int samples;
    std::int64_t items;

    explicit Workload(const benchmark::State& state)
        : duration(static_cast<float>(state.range(0)) / 1000.0f),
          harmonics(static_cast<int>(state.range(1))),
          samples(static_cast<int>(duration * 44100.0f)),
          items(std::int64_t{samples} * harmonics) {}

    // The floor's buffer, made once and summed into again and again.
    std::vector<float> buffer;

    // Runs `subject` side by side with the floor.
    template <class Subject>
    void run(benchmark::State& state, Subject&& subject) {
        buffer.assign(static_cast<std::size_t>(samples), 0.0f);
        const auto floor = [this] {
            sum_partials(buffer, 440.0f, harmonics);
            benchmark::DoNotOptimize(buffer.data());
            benchmark::ClobberMemory();
        };
        run_side_by_side(state, items, batch_for(items, 200'000), floor, subject);
    }
};

void create_note_vs_floor(benchmark::State& state) {
    Workload work(state);
    work.run(state, [&] {
        const std::vector<float> note = create_note(Note::A, 4, work.duration, work.harmonics);
        benchmark::DoNotOptimize(note.data());
    });
}

// What create_note does beyond the floor's passes, alone: a new buffer of 0.0 and the
// division of every sample by a peak. Its ratio is the part of create_note's ratio that
// these two steps take, whatever the partials cost.
void buffer_and_division_vs_floor(benchmark::State& state) {
    Workload work(state);
    float peak = 1.7f;
    benchmark::DoNotOptimize(peak);
    work.run(state, [&] {
        std::vector<float> sound(static_cast<std::size_t>(work.samples), 0.0f);
        for (float& sample : sound) {
            sample /= peak;
        }
        benchmark::DoNotOptimize(sound.data());
    });
}

// 8 harmonics from 1 ms to 10 s (the 10 ms and the 1 s note, each a decade either side),
// and one harmonic at 0.6, 6 and 60 s.
BENCHMARK(create_note_vs_floor)
    ->ArgNames({"ms", "harmonics"})
    ->Args({1, 8})
    ->Args({10, 8})
    ->Args({100, 8})
    ->Args({1'000, 8})
    ->Args({10'000, 8})
    ->Args({600, 1})
    ->Args({6'000, 1})
    ->Args({60'000, 1})
    ->Apply(side_by_side_settings)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(buffer_and_division_vs_floor)
    ->ArgNames({"ms", "harmonics"})
    ->Args({600, 1})
    ->Args({6'000, 1})
    ->Args({60'000, 1})
    ->Apply(cheap_subject_settings)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
