// Several threads at once each read their own score, render it and write it as a WAV
// file, while others do the same; every result must equal what one thread alone gets.
// Run under ThreadSanitizer (the tsan preset), this also shows the libraries share
// nothing writable between calls.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <scoretone/note.h>
#include <scoretone/staffreader.h>
#include <scoretone/tonewright.h>

namespace {

namespace fs = std::filesystem;

constexpr int thread_count = 6;
constexpr int rounds = 2;
// Short notes and few partials keep the test fast under ThreadSanitizer.
constexpr float unit_seconds = 0.01f;
constexpr int harmonics = 3;

// Everything one thread produces from one score.
struct Result {
    std::vector<Note> notes;
    std::vector<int> heights;
    std::vector<int> durations;
    std::vector<float> sound;
    std::string wav;
    std::string error;  // the message of reading the score's broken twin
};

const char* const note_names[] = {"C",  "C#", "Db", "D",  "D#", "Eb", "E",  "Fb", "F", "F#",
                                  "Gb", "G",  "G#", "Ab", "A",  "A#", "Bb", "B",  "Cb"};

// A score of its own for each index: every note name, heights and durations that differ
// from score to score, comments, a blank line and CR LF line ends in every other score.
std::string score_text(int index) {
    const std::string eol = index % 2 == 0 ? "\n" : "\r\n";
    std::string text = "# score " + std::to_string(index) + eol + eol;
    for (int k = 0; k < 19; ++k) {
        const int note = (k + index) % 19;
        text += std::string(note_names[note]) + " " + std::to_string((k + 2 * index) % 9) + " " +
                std::to_string(1 + (k * (index + 1)) % 4) + (k % 5 == 0 ? " # accent" : "") +
                eol;
    }
    return text;
}

std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The whole pipeline for one score: read, render note by note, add a repeat, write, read back.
Result perform(const std::string& score, const std::string& broken_score,
               const std::string& wav) {
    Result result;
    parse_music_file(score, result.notes, result.heights, result.durations);
    for (std::size_t i = 0; i < result.notes.size(); ++i) {
        append_note(result.sound, result.notes[i], static_cast<unsigned char>(result.heights[i]),
                    static_cast<float>(result.durations[i]) * unit_seconds, harmonics);
    }
    concatenate_sounds(result.sound, result.sound);
    save_audio(wav, result.sound);
    result.wav = read_bytes(wav);
    std::vector<Note> notes;
    std::vector<int> heights;
    std::vector<int> durations;
    try {
        parse_music_file(broken_score, notes, heights, durations);
    } catch (const std::runtime_error& error) {
        result.error = error.what();
    }
    return result;
}

// Samples compared by their bits, so that the comparison is exact.
bool same_samples(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

class Concurrency : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::path(::testing::TempDir()) / "concurrency-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        for (int i = 0; i < thread_count; ++i) {
            const std::string text = score_text(i);
            write(score(i), text);
            write(broken_score(i), text + "G " + std::to_string(i + 9) + " 1\n");
        }
    }

    void TearDown() override { fs::remove_all(dir_); }

    std::string score(int i) const { return path("score", i, ".txt"); }
    std::string broken_score(int i) const { return path("broken", i, ".txt"); }
    std::string wav(const char* kind, int i) const { return path(kind, i, ".wav"); }

private:
    std::string path(const char* kind, int i, const char* extension) const {
        return (dir_ / (kind + std::to_string(i) + extension)).string();
    }

    static void write(const std::string& path, const std::string& text) {
        std::ofstream out(path, std::ios::binary);
        out << text;
        ASSERT_TRUE(out.good()) << path;
    }

    fs::path dir_;
};

TEST_F(Concurrency, ThreadsReadRenderAndSaveTheirOwnScoresAsOneThreadDoes) {
    std::vector<Result> expected;
    for (int i = 0; i < thread_count; ++i) {
        expected.push_back(perform(score(i), broken_score(i), wav("alone", i)));
        ASSERT_EQ(expected[i].notes.size(), 19u);
        ASSERT_EQ(expected[i].error, "Line 22: height " + std::to_string(i + 9) +
                                         " out of range [0, 8]");
        ASSERT_EQ(expected[i].wav.size(), 44 + 2 * expected[i].sound.size());
    }

    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<Result> results(thread_count);
        std::vector<std::exception_ptr> failures(thread_count);
        std::promise<void> start;
        const std::shared_future<void> started = start.get_future().share();
        std::vector<std::thread> threads;
        for (int i = 0; i < thread_count; ++i) {
            threads.emplace_back([&, i] {
                started.wait();  // all threads begin together
                try {
                    results[i] = perform(score(i), broken_score(i), wav("together", i));
                } catch (...) {
                    failures[i] = std::current_exception();
                }
            });
        }
        start.set_value();
        for (std::thread& thread : threads) {
            thread.join();
        }

        for (int i = 0; i < thread_count; ++i) {
            SCOPED_TRACE("thread " + std::to_string(i));
            ASSERT_FALSE(failures[i]);
            EXPECT_EQ(results[i].notes, expected[i].notes);
            EXPECT_EQ(results[i].heights, expected[i].heights);
            EXPECT_EQ(results[i].durations, expected[i].durations);
            EXPECT_TRUE(same_samples(results[i].sound, expected[i].sound));
            EXPECT_EQ(results[i].wav, expected[i].wav);
            EXPECT_EQ(results[i].error, expected[i].error);
        }
    }
}

}  // namespace
