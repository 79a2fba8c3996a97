// score2wav's renders from a read score to its output, row by row from one table: the
// plain render (append_note per note) and the parallel one (each distinct note rendered
// once, on every core) to the float sound and on to the WAV file that save_audio writes; the
// streamed render (stream_wav) to a file, beside writing the same bytes, and to memory; and
// create_note on every core at once, the machine's own ceiling.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <scoretone/tonewright.h>
#include <unistd.h>

#include "output/byte_sink.h"
#include "output/descriptor_sink.h"
#include "rendering/parallel_render.h"
#include "rendering/render.h"
#include <scoretone/settings.h>
#include "rules/score_length.h"
#include "rendering/stream_wav.h"
#include "output/wav_header.h"

#include "side_by_side.h"

namespace {

using scoretone::RenderSettings;
using scoretone::Score;

// No two notes alike: 12 names x 9 heights x `durations` durations (1 to `durations` units),
// the durations cycling fastest, so that every size has notes of every length.
Score all_distinct(int size, int durations) {
    Score score;
    for (int i = 0; i < size; ++i) {
        score.notes.push_back(static_cast<Note>(i / durations % 12));
        score.heights.push_back(i / durations / 12);
        score.durations.push_back(1 + i % durations);
    }
    return score;
}

// 12 x 9 x 19 hold 2,052 notes of 1 to 19 units.
Score distinct_score(int size) {
    return all_distinct(size, 19);
}

// 12 x 9 x 92,593 hold 10,000,044 notes, each at most 4 samples at 1e-9 s a unit: the cost
// of the library itself, per note.
Score tiny_score(int size) {
    return all_distinct(size, 92593);
}

// `units` units a note over the 24 pitches of heights 3 and 4, round and round.
Score cycling(int size, int units) {
    Score score;
    for (int i = 0; i < size; ++i) {
        score.notes.push_back(static_cast<Note>(i % 12));
        score.heights.push_back(3 + i / 12 % 2);
        score.durations.push_back(units);
    }
    return score;
}

Score cycling_score(int size) {
    return cycling(size, 1);
}

// Notes of 1 s (4 units of 0.25 s), but the last of 0.75 s: 48,696 notes are 2,147,482,575
// samples, a WAV file of 4.3 GB, all but full.
Score longest_score(int size) {
    Score score = cycling(size, 4);
    score.durations.back() = 3;
    return score;
}

struct Workload {
    const char* name;
    Score (*make)(int size);
    RenderSettings settings;
    std::vector<int> sizes;
};

const Workload distinct{"distinct", distinct_score, {0.02f, 8}, {20, 200, 2000}};
const Workload cycling_pitches{"cycling", cycling_score, {0.25f, 8}, {20, 200, 2000}};
const Workload tiny{"tiny", tiny_score, {1e-9f, 8}, {10'000'000}};
const Workload longest{"longest", longest_score, {0.25f, 8}, {48696}};

unsigned cores() {
    return scoretone::default_jobs();
}

// Where the streamed rows write: /dev/shm, memory as a fast disk's page cache is, or else
// the temporary folder.
const std::string& output_path() {
    static const std::string path =
        ((std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                    : std::filesystem::temp_directory_path()) /
         ("score2wav_bench_" + std::to_string(getpid()) + ".wav"))
            .string();
    return path;
}

// A descriptor of the output file, emptied, closed when it goes.
class OutputFile {
public:
    OutputFile() : descriptor_(open(output_path().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)) {
        if (descriptor_ < 0) {
            std::perror(output_path().c_str());
            std::abort();
        }
    }
    ~OutputFile() { close(descriptor_); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    int descriptor() const { return descriptor_; }

private:
    int descriptor_;
};

// The floor of a streamed file: as `dd if=/dev/zero bs=1M` writes the same bytes.
void write_zeros(std::uint64_t bytes) {
    static const std::vector<unsigned char> block(1 << 20);
    const OutputFile file;
    while (bytes > 0) {
        const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(bytes, block.size()));
        const ssize_t written = write(file.descriptor(), block.data(), size);
        if (written <= 0) {
            std::perror("write");
            std::abort();
        }
        bytes -= static_cast<std::uint64_t>(written);
    }
}

std::vector<float> render_plain(const Score& score, const RenderSettings& settings) {
    return scoretone::render_score(score, settings);
}

std::vector<float> render_parallel(const Score& score, const RenderSettings& settings) {
    return scoretone::render_score_in_parallel(score, settings, cores());
}

std::vector<unsigned char> stream_to_memory(const Score& score, const RenderSettings& settings) {
    scoretone::MemorySink sink;
    scoretone::stream_wav(score, settings, cores(), sink);
    return sink.take();
}

void stream_to_output_file(const Score& score, const RenderSettings& settings, unsigned jobs) {
    const OutputFile file;
    scoretone::DescriptorSink sink(file.descriptor());
    scoretone::stream_wav(score, settings, jobs, sink);
}

// A render, one way through a score, in the rows' names. Timed beside write_zeros of its
// file's size when it writes a file with stream_wav.
struct Render {
    const char* name;
    void (*run)(const Score& score, const RenderSettings& settings);
    bool beside_writing;
};

const Render plain_to_sound{"plain_to_sound", [](const Score& score, const RenderSettings& settings) {
    benchmark::DoNotOptimize(render_plain(score, settings).data());
}, false};

const Render parallel_to_sound{"parallel_to_sound", [](const Score& score,
                                                    const RenderSettings& settings) {
    benchmark::DoNotOptimize(render_parallel(score, settings).data());
}, false};

// The parallel render telling a counter of every note rendered, as score2wav's progress line
// has it told: what the line costs the render.
const Render parallel_counted_to_sound{"parallel_counted_to_sound", [](const Score& score,
                                                                    const RenderSettings& settings) {
    std::atomic<std::size_t> rendered{0};
    const std::vector<float> sound = scoretone::render_score_in_parallel(
        score, settings, cores(),
        [&rendered](std::size_t notes) { rendered.fetch_add(notes, std::memory_order_relaxed); });
    benchmark::DoNotOptimize(sound.data());
}, false};

const Render plain_to_file{"plain_to_file", [](const Score& score, const RenderSettings& settings) {
    save_audio(output_path(), render_plain(score, settings));
}, false};

const Render parallel_to_file{"parallel_to_file", [](const Score& score,
                                                  const RenderSettings& settings) {
    save_audio(output_path(), render_parallel(score, settings));
}, false};

const Render stream_1_job_to_file{"stream_1_job_to_file", [](const Score& score,
                                                          const RenderSettings& settings) {
    stream_to_output_file(score, settings, 1);
}, true};

const Render stream_to_file{"stream_to_file", [](const Score& score, const RenderSettings& settings) {
    stream_to_output_file(score, settings, cores());
}, true};

const Render stream_to_memory_render{"stream_to_memory", [](const Score& score,
                                                       const RenderSettings& settings) {
    benchmark::DoNotOptimize(stream_to_memory(score, settings).data());
}, false};

struct Row {
    const Workload& workload;
    const Render& render;
};

// The longest score's rows run only with SCORE2WAV_BENCH_LONGEST=1: each writes 4.3 GB.
const Row rows[] = {
    {distinct, plain_to_sound},          {distinct, parallel_to_sound},
    {distinct, parallel_counted_to_sound}, {distinct, plain_to_file},
    {distinct, parallel_to_file},        {distinct, stream_1_job_to_file},
    {distinct, stream_to_file},          {distinct, stream_to_memory_render},
    {cycling_pitches, plain_to_sound},   {cycling_pitches, parallel_to_sound},
    {cycling_pitches, plain_to_file},    {cycling_pitches, parallel_to_file},
    {cycling_pitches, stream_1_job_to_file}, {cycling_pitches, stream_to_file},
    {cycling_pitches, stream_to_memory_render},
    {tiny, plain_to_sound},              {tiny, parallel_to_sound},
    {tiny, stream_1_job_to_file},        {tiny, stream_to_file},
    {longest, stream_1_job_to_file},     {longest, stream_to_file},
};

std::string file_bytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The size and an FNV-1a hash of a file, read a block at a time.
std::pair<std::uint64_t, std::uint64_t> size_and_hash(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<char> block(1 << 20);
    std::uint64_t size = 0;
    std::uint64_t hash = 0xCBF29CE484222325u;
    while (file.read(block.data(), static_cast<std::streamsize>(block.size())) || file.gcount() > 0) {
        for (std::streamsize i = 0; i < file.gcount(); ++i) {
            hash = (hash ^ static_cast<unsigned char>(block[static_cast<std::size_t>(i)])) *
                   0x100000001B3u;
        }
        size += static_cast<std::uint64_t>(file.gcount());
    }
    return {size, hash};
}

// Every render must give the bytes of the plain render and save_audio, or their times
// compare nothing. Checked once for each score, before its first row. The longest score's
// plain render would need some 30 GB: its streamed file on every core is checked against
// the one of a single job, by size and hash, instead.
void check_renders_agree(const Workload& workload, int size) {
    static std::set<std::pair<const Workload*, int>> checked;
    if (!checked.insert({&workload, size}).second) {
        return;
    }
    const Score score = workload.make(size);
    const RenderSettings& settings = workload.settings;
    const auto expect = [&](bool same, const char* render) {
        if (!same) {
            std::fprintf(stderr, "%s: the %s score of %d notes differs from the plain render's\n",
                         render, workload.name, size);
            std::abort();
        }
    };
    if (&workload == &longest) {
        stream_1_job_to_file.run(score, settings);
        const auto one_job = size_and_hash(output_path());
        expect(one_job.first == scoretone::wav_file_size(scoretone::score_length(score, settings)),
               "stream_wav on 1 job");
        stream_to_file.run(score, settings);
        expect(size_and_hash(output_path()) == one_job, "stream_wav");
        return;
    }
    const std::vector<float> plain = render_plain(score, settings);
    save_audio(output_path(), plain);
    const std::string saved = file_bytes(output_path());
    expect(render_parallel(score, settings) == plain, "render_score_in_parallel");
    const std::vector<unsigned char> streamed = stream_to_memory(score, settings);
    expect(std::string(streamed.begin(), streamed.end()) == saved, "stream_wav to memory");
    stream_to_file.run(score, settings);
    expect(file_bytes(output_path()) == saved, "stream_wav to a file");
}

// The resident memory of the process in MiB, now (`VmRSS`) or at its peak since the last
// reset (`VmHWM`), from /proc/self/status (Linux); 0 where it cannot be read.
double resident_mib(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field + ":", 0) == 0) {
            return std::stod(line.substr(field.size() + 1)) / 1024.0;
        }
    }
    return 0.0;
}

// Gives the memory that earlier rows freed back to the system and starts the peak afresh
// from what is left, which resident_mib("VmRSS") then tells.
void reset_peak_memory() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

void run_row(benchmark::State& state, const Row& row) {
    const int size = static_cast<int>(state.range(0));
    const RenderSettings& settings = row.workload.settings;
    check_renders_agree(row.workload, size);
    const Score score = row.workload.make(size);
    reset_peak_memory();
    const double before_mib = resident_mib("VmRSS");
    if (row.render.beside_writing) {
        const std::uint64_t bytes = scoretone::wav_file_size(scoretone::score_length(score, settings));
        run_side_by_side(state, size, 1, [bytes] { write_zeros(bytes); },
                         [&] { row.render.run(score, settings); });
    } else {
        for (auto _ : state) {
            row.render.run(score, settings);
        }
    }
    state.counters["peak_MiB"] = resident_mib("VmHWM");
    state.counters["before_MiB"] = before_mib;
    state.counters["notes"] = size;
    state.counters["per_note"] = benchmark::Counter(
        size, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// What the machine gives: every thread renders notes of its own, nothing shared or joined.
// Notes per second at all cores over those at one thread bound the library's speed-up.
void create_note_on_every_thread(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(create_note(Note::A, 4, 0.2f, 8).data());
    }
    state.SetItemsProcessed(state.iterations());
}

void register_rows() {
    const char* const longest_wanted = std::getenv("SCORE2WAV_BENCH_LONGEST");
    const bool with_longest = longest_wanted != nullptr && std::string(longest_wanted) == "1";
    for (const Row& row : rows) {
        if (&row.workload == &longest && !with_longest) {
            continue;
        }
        const std::string name = std::string(row.workload.name) + "_" + row.render.name;
        auto* benchmark = benchmark::RegisterBenchmark(name.c_str(), run_row, row);
        for (const int size : row.workload.sizes) {
            benchmark->Arg(size);
        }
        benchmark->Unit(benchmark::kMillisecond);
        if (row.render.beside_writing) {
            benchmark->Apply(side_by_side_settings);
        } else {
            benchmark->UseRealTime();
        }
        if (&row.workload == &tiny || &row.workload == &longest) {
            benchmark->Iterations(1);
        }
    }
    benchmark::RegisterBenchmark("create_note_on_every_thread", create_note_on_every_thread)
        ->Threads(1)
        ->Threads(static_cast<int>(cores()))
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    register_rows();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove(output_path());
    return 0;
}
