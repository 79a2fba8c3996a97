// The score formats beside score text: a 1,000,000-note score read from its MIDI file and
// written to one, each against reading the same score from its text; and score2wav's
// labels beside the WAV file of the cycling score, against the WAV file alone.

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <scoretone/process.h>
#include <scoretone/scoretone.h>

#include "side_by_side.h"

namespace {

constexpr int million = 1'000'000;

// Every pitch class and height, durations 1 to 4 units, in turn.
scoretone::Score million_notes() {
    scoretone::Score score;
    for (int i = 0; i < million; ++i) {
        score.notes.push_back(static_cast<Note>(i % 12));
        score.heights.push_back(i / 12 % 9);
        score.durations.push_back(1 + i % 4);
    }
    return score;
}

const std::string& million_notes_text() {
    static const std::string text = scoretone::score_text(million_notes());
    return text;
}

std::string midi_of(const scoretone::Score& score) {
    std::string bytes;
    scoretone::write_midi(score, scoretone::Settings{},
                          [&](const char* data, std::size_t size) { bytes.append(data, size); });
    return bytes;
}

void read_the_text() {
    benchmark::DoNotOptimize(scoretone::parse_score(million_notes_text()).notes.data());
}

void read_midi_against_text(benchmark::State& state) {
    const std::string midi = midi_of(million_notes());
    run_side_by_side(state, million, 1, read_the_text, [&] {
        benchmark::DoNotOptimize(scoretone::parse_midi(midi).score.notes.data());
    });
    state.counters["midi_bytes"] = static_cast<double>(midi.size());
    state.counters["text_bytes"] = static_cast<double>(million_notes_text().size());
}

void write_midi_against_reading_text(benchmark::State& state) {
    const scoretone::Score score = million_notes();
    run_side_by_side(state, million, 1, read_the_text,
                     [&] { benchmark::DoNotOptimize(midi_of(score).data()); });
}

void write_text_against_reading_text(benchmark::State& state) {
    const scoretone::Score score = million_notes();
    run_side_by_side(state, million, 1, read_the_text,
                     [&] { benchmark::DoNotOptimize(scoretone::score_text(score).data()); });
}

// Files in /dev/shm, memory as a fast disk's page cache is, or else the temporary folder.
std::string scratch(const std::string& name) {
    const std::filesystem::path folder = std::filesystem::is_directory("/dev/shm")
                                             ? std::filesystem::path("/dev/shm")
                                             : std::filesystem::temp_directory_path();
    return (folder / ("formats_bench_" + std::to_string(getpid()) + "_" + name)).string();
}

// 2,000 notes of one unit over the 24 pitches of heights 3 and 4, as score2wav_bench's
// cycling score, written as a score file.
std::string cycling_score_file() {
    const std::string path = scratch("cycling.txt");
    const char* const names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    std::ofstream file(path);
    for (int i = 0; i < 2000; ++i) {
        file << names[i % 12] << ' ' << 3 + i / 12 % 2 << " 1\n";
    }
    return path;
}

void labels_beside_the_wav(benchmark::State& state) {
    const std::string score = cycling_score_file();
    const std::string wav = scratch("cycling.wav");
    scoretone::Formats labelled;
    labelled.labels_path = scratch("cycling.csv");
    const scoretone::Settings settings;  // 0.25 s a unit, 8 partials, every core
    run_side_by_side(
        state, 2000, 1, [&] { scoretone::score2wav(score, wav, settings); },
        [&] { scoretone::score2wav(score, wav, settings, {}, {}, labelled); });
    std::remove(score.c_str());
    std::remove(wav.c_str());
    std::remove(labelled.labels_path.c_str());
}

// The labels' own work, their spans and their text, beside the WAV file to memory.
void labels_against_the_wav(benchmark::State& state) {
    const scoretone::Score score = scoretone::read_score(cycling_score_file());
    const scoretone::Settings settings;
    run_side_by_side(
        state, 2000, 1,
        [&] {
            std::size_t bytes = 0;
            scoretone::write_wav(score, settings, [&](const char*, std::size_t size) { bytes += size; });
            benchmark::DoNotOptimize(bytes);
        },
        [&] {
            benchmark::DoNotOptimize(
                scoretone::labels_csv(scoretone::note_spans(score, settings)).data());
        });
}

BENCHMARK(read_midi_against_text)->Apply(side_by_side_settings)->Unit(benchmark::kMillisecond);
BENCHMARK(write_midi_against_reading_text)
    ->Apply(side_by_side_settings)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(write_text_against_reading_text)
    ->Apply(side_by_side_settings)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(labels_beside_the_wav)->Apply(side_by_side_settings)->Unit(benchmark::kMillisecond);
BENCHMARK(labels_against_the_wav)->Apply(cheap_subject_settings)->Unit(benchmark::kMillisecond);

}  // namespace
