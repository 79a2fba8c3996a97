#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <scoretone/note.h>
#include "note_names.h"
#include "score_reading.h"
#include "side_by_side.h"
#include <scoretone/staffreader.h>

namespace {

// Picks what each generated line holds; a fixed seed gives every run the same scores.
class LineDice {
public:
    std::uint32_t roll(std::uint32_t sides) {
        state_ = state_ * 6364136223846793005u + 1442695040888963407u;
        return static_cast<std::uint32_t>(state_ >> 33) % sides;
    }

private:
    std::uint64_t state_ = 1;
};

// `lines` lines in random order: 9 in 10 are note lines, their names drawn evenly from all
// 19, a tab or a space after the name, heights 0 to 8, durations 1 to 16, one in 8 with a
// comment after the duration; the rest are comment lines and blank lines.
std::string score_text(int lines) {
    const char* const names[] = {"C",  "C#", "Db", "D",  "D#", "Eb", "E",  "Fb", "F", "F#",
                                 "Gb", "G",  "G#", "Ab", "A",  "A#", "Bb", "B",  "Cb"};
    LineDice dice;
    std::string text;
    for (int i = 0; i < lines; ++i) {
        const std::uint32_t kind = dice.roll(20);
        if (kind == 0) {
            text += "# bar " + std::to_string(i) + "\n";
        } else if (kind == 1) {
            text += dice.roll(2) == 0 ? "\n" : "  \n";
        } else {
            text += names[dice.roll(19)];
            text += dice.roll(4) == 0 ? "\t" : " ";
            text += std::to_string(dice.roll(9));
            text += " " + std::to_string(1 + dice.roll(16));
            text += dice.roll(8) == 0 ? "  # accent\n" : "\n";
        }
    }
    return text;
}

// A generated score in the temporary folder, removed when the benchmarks end.
class ScoreFile {
public:
    explicit ScoreFile(int lines)
        : path_((std::filesystem::temp_directory_path() /
                 ("staffreader_bench_" + std::to_string(getpid()) + "_" +
                  std::to_string(lines) + ".txt"))
                    .string()) {
        std::ofstream(path_, std::ios::binary) << score_text(lines);
    }
    ScoreFile(const ScoreFile&) = delete;
    ScoreFile& operator=(const ScoreFile&) = delete;
    ~ScoreFile() { std::filesystem::remove(path_); }

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The score of `lines` lines, written the first time a benchmark asks for it.
const std::string& score_path(int lines) {
    static std::map<int, ScoreFile> files;
    return files.try_emplace(lines, lines).first->second.path();
}

// The floor: the file read in chunks of 64 KiB, as parse_music_file reads it, and its
// line feeds counted.
std::size_t count_line_feeds(const std::string& path) {
    std::ifstream file(path, std::ios::in | std::ios::binary);
    std::vector<char> chunk(std::size_t{1} << 16);
    std::size_t line_feeds = 0;
    while (file) {
        file.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        line_feeds += static_cast<std::size_t>(
            std::count(chunk.data(), chunk.data() + file.gcount(), '\n'));
    }
    return line_feeds;
}

// The baseline's own table of the 19 names.
const std::map<std::string, Note> baseline_names = {
    {"C", Note::C},   {"C#", Note::Cs}, {"Db", Note::Cs}, {"D", Note::D},   {"D#", Note::Ds},
    {"Eb", Note::Ds}, {"E", Note::E},   {"Fb", Note::E},  {"F", Note::F},   {"F#", Note::Fs},
    {"Gb", Note::Fs}, {"G", Note::G},   {"G#", Note::Gs}, {"Ab", Note::Gs}, {"A", Note::A},
    {"A#", Note::As}, {"Bb", Note::As}, {"B", Note::B},   {"Cb", Note::B},
};

// The three lists that both readers fill. They are kept from call to call, as by a caller
// that reads score after score, so that neither reader pays for their growth.
struct ScoreLists {
    std::vector<Note> notes;
    std::vector<int> heights;
    std::vector<int> durations;

    void read_with_staffreader(const std::string& path) {
        parse_music_file(path, notes, heights, durations);
        benchmark::DoNotOptimize(notes.data());
    }

    // The baseline: one std::getline and one std::istringstream per line, the fields read
    // with >>, the name looked up in a std::map. It checks nothing.
    void read_with_getline(const std::string& path) {
        notes.clear();
        heights.clear();
        durations.clear();
        std::ifstream file(path);
        std::string line;
        while (std::getline(file, line)) {
            std::istringstream fields(line);
            std::string name;
            int height = 0;
            int duration = 0;
            if (!(fields >> name) || name[0] == '#') {
                continue;
            }
            fields >> height >> duration;
            notes.push_back(baseline_names.at(name));
            heights.push_back(height);
            durations.push_back(duration);
        }
        benchmark::DoNotOptimize(notes.data());
    }
};

// Argument: the number of lines of the score, which is also what an item is.
void parse_music_file_vs_floor(benchmark::State& state) {
    const auto lines = static_cast<int>(state.range(0));
    const std::string& path = score_path(lines);
    ScoreLists lists;
    run_side_by_side(
        state, lines, batch_for(lines, 1'000'000),
        [&] { benchmark::DoNotOptimize(count_line_feeds(path)); },
        [&] { lists.read_with_staffreader(path); });
}

// The same scores read by the baseline, with parse_music_file in the floor's place: the
// ratio says how many times faster parse_music_file is.
void getline_baseline_vs_parse_music_file(benchmark::State& state) {
    const auto lines = static_cast<int>(state.range(0));
    const std::string& path = score_path(lines);
    ScoreLists lists;
    run_side_by_side(
        state, lines, batch_for(lines, 1'000'000),
        [&] { lists.read_with_staffreader(path); },
        [&] { lists.read_with_getline(path); });
}

// The same score read by the reading core from its text in memory, as scoretone reads text
// given by a program (with each note's line and the text it ignores), with parse_music_file reading its file in the floor's place: the
// ratio is what reading from memory costs against reading the file.
void read_text_vs_parse_music_file(benchmark::State& state) {
    const auto lines = static_cast<int>(state.range(0));
    const std::string& path = score_path(lines);
    const std::string text = score_text(lines);
    ScoreLists lists;
    std::vector<std::int32_t> note_lines;
    std::vector<score_reading::IgnoredText> ignored;
    run_side_by_side(
        state, lines, batch_for(lines, 100'000), [&] { lists.read_with_staffreader(path); },
        [&] {
            const score_reading::ScoreLists into{lists.notes, lists.heights, lists.durations,
                                                 &note_lines, &ignored};
            benchmark::DoNotOptimize(score_reading::read_text(text, into));
            benchmark::DoNotOptimize(lists.notes.data());
        });
}

// The note field of every note line of the score at `path`, in file order.
std::vector<std::string> note_fields(const std::string& path) {
    std::ifstream file(path);
    std::vector<std::string> fields;
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream words(line);
        std::string name;
        if (words >> name && name[0] != '#') {
            fields.push_back(name);
        }
    }
    return fields;
}

// What bounds parse_music_file: the lookups in NOTE_MAP that it makes for a score, alone,
// against the same floor. Argument 1 looks up the score's names in file order; 0 looks up
// its first name as often, so that every branch of the lookup is predicted. An item is
// still a line of the score.
void parse_note_vs_floor(benchmark::State& state) {
    constexpr int lines = 1'000'000;
    const std::string& path = score_path(lines);
    std::vector<std::string> names = note_fields(path);
    if (state.range(0) == 0) {
        std::fill(names.begin(), names.end(), names.front());
    }
    run_side_by_side(
        state, lines, 1, [&] { benchmark::DoNotOptimize(count_line_feeds(path)); },
        [&] {
            for (const std::string& name : names) {
                benchmark::DoNotOptimize(parse_note(name, 1));
            }
        });
}

// Three sizes a decade apart, from a score of 80 kB, which the caches hold, to one of 8 MB
// whose lists take 11 MB more.
void line_counts(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgName("lines")
        ->Arg(10'000)
        ->Arg(100'000)
        ->Arg(1'000'000)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

BENCHMARK(parse_music_file_vs_floor)->Apply(line_counts);
BENCHMARK(getline_baseline_vs_parse_music_file)->Apply(line_counts);
BENCHMARK(read_text_vs_parse_music_file)
    ->ArgName("lines")
    ->Arg(1)
    ->Arg(100'000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(parse_note_vs_floor)
    ->ArgName("score_order")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
