// score2wav's road from a read score to its sound and on to the WAV file, the plain way
// (append_note per note) side by side with the parallel way (each distinct note rendered
// once, on every core); and create_note on every core at once, the machine's own ceiling.

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <scoretone/tonewright.h>
#include <unistd.h>

#include <road/parallel_render.h>
#include <road/render.h>

namespace {

using road::RenderSettings;
using road::Score;

enum class Kind { distinct, cycling };

// No two notes alike: 12 names x 9 heights x 19 durations (1 to 19 units of 0.02 s) hold
// 2,052; the durations cycle fastest, so that every size has notes of every length.
Score distinct_score(int size) {
    constexpr int durations = 19;
    Score score;
    for (int i = 0; i < size; ++i) {
        score.notes.push_back(static_cast<Note>(i / durations % 12));
        score.heights.push_back(i / durations / 12);
        score.durations.push_back(1 + i % durations);
    }
    return score;
}

// One duration (a unit of 0.25 s) over the 24 pitches of heights 3 and 4, round and round.
Score cycling_score(int size) {
    Score score;
    for (int i = 0; i < size; ++i) {
        score.notes.push_back(static_cast<Note>(i % 12));
        score.heights.push_back(3 + i / 12 % 2);
        score.durations.push_back(1);
    }
    return score;
}

Score make_score(Kind kind, int size) {
    return kind == Kind::distinct ? distinct_score(size) : cycling_score(size);
}

RenderSettings settings_for(Kind kind) {
    return {kind == Kind::distinct ? 0.02f : 0.25f, 8};
}

unsigned cores() {
    const unsigned count = std::thread::hardware_concurrency();
    return count == 0 ? 1 : count;
}

std::vector<float> render_plain(const Score& score, const RenderSettings& settings) {
    return road::render_score(score, settings);
}

std::vector<float> render_parallel(const Score& score, const RenderSettings& settings) {
    return road::render_score_in_parallel(score, settings, cores());
}

// The parallel road telling a counter of every note rendered, as score2wav's progress line
// has it told: what the line costs the render.
std::vector<float> render_parallel_counted(const Score& score, const RenderSettings& settings) {
    std::atomic<std::size_t> rendered{0};
    return road::render_score_in_parallel(
        score, settings, cores(),
        [&rendered](std::size_t notes) { rendered.fetch_add(notes, std::memory_order_relaxed); });
}

const std::string& output_path() {
    static const std::string path = (std::filesystem::temp_directory_path() /
                                     ("score2wav_bench_" + std::to_string(getpid()) + ".wav"))
                                        .string();
    return path;
}

using Road = std::vector<float> (*)(const Score&, const RenderSettings&);

// Where the road ends: at the sound, or at the WAV file that save_audio writes of it.
enum class End { sound, file };

void score_road(benchmark::State& state, Kind kind, Road render, End end) {
    const int size = static_cast<int>(state.range(0));
    const Score score = make_score(kind, size);
    for (auto _ : state) {
        const std::vector<float> sound = render(score, settings_for(kind));
        if (end == End::file) {
            save_audio(output_path(), sound);
        }
        benchmark::DoNotOptimize(sound.data());
    }
    state.counters["notes"] = size;
    state.counters["per_note"] = benchmark::Counter(
        size, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// What the machine gives: every thread renders notes of its own, nothing shared or joined.
// Notes per second at all cores over those at one thread bound the road's speed-up.
void create_note_on_every_thread(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(create_note(Note::A, 4, 0.2f, 8).data());
    }
    state.SetItemsProcessed(state.iterations());
}

// Both roads must give the same bytes, or their times compare nothing.
void check_roads_agree() {
    for (const Kind kind : {Kind::distinct, Kind::cycling}) {
        for (const int size : {20, 200, 2000}) {
            const Score score = make_score(kind, size);
            const std::vector<float> plain = render_plain(score, settings_for(kind));
            const std::vector<float> parallel = render_parallel(score, settings_for(kind));
            if (plain.size() != parallel.size() ||
                std::memcmp(plain.data(), parallel.data(), plain.size() * sizeof(float)) != 0) {
                std::fprintf(stderr, "the parallel road differs from the plain one (%d notes)\n",
                             size);
                std::abort();
            }
        }
    }
}

void sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(20)->Arg(200)->Arg(2000)->UseRealTime()->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK_CAPTURE(score_road, distinct_plain_to_sound, Kind::distinct, render_plain, End::sound)
    ->Apply(sizes);
BENCHMARK_CAPTURE(score_road, distinct_parallel_to_sound, Kind::distinct, render_parallel, End::sound)
    ->Apply(sizes);
BENCHMARK_CAPTURE(score_road, distinct_parallel_counted_to_sound, Kind::distinct,
                  render_parallel_counted, End::sound)
    ->Apply(sizes);
BENCHMARK_CAPTURE(score_road, distinct_plain_to_file, Kind::distinct, render_plain, End::file)
    ->Apply(sizes);
BENCHMARK_CAPTURE(score_road, distinct_parallel_to_file, Kind::distinct, render_parallel, End::file)
    ->Apply(sizes);
BENCHMARK_CAPTURE(score_road, cycling_plain_to_sound, Kind::cycling, render_plain, End::sound)
    ->Apply(sizes);
BENCHMARK_CAPTURE(score_road, cycling_parallel_to_sound, Kind::cycling, render_parallel, End::sound)
    ->Apply(sizes);
BENCHMARK_CAPTURE(score_road, cycling_plain_to_file, Kind::cycling, render_plain, End::file)
    ->Apply(sizes);
BENCHMARK_CAPTURE(score_road, cycling_parallel_to_file, Kind::cycling, render_parallel, End::file)
    ->Apply(sizes);

BENCHMARK(create_note_on_every_thread)
    ->Threads(1)
    ->Threads(static_cast<int>(cores()))
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    check_roads_agree();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove(output_path());
    return 0;
}
