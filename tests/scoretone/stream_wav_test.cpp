/*
 * Checks that streaming a score gives, byte for byte, the file that a plain render and save_audio
 * give, whatever the sink and the number of jobs. One helper runs stream_wav into memory, a file
 * and a pipe and compares each result with the plain file. Further tests cover a sink that fails
 * midway, a score too long for the format, and memory: the single allocation of a MemorySink and
 * the bound that stream_wav_memory computes from the order in which notes are repeated.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "input/score_reader.h"
#include "output/byte_sink.h"
#include "output/descriptor_sink.h"
#include <scoretone/settings.h>
#include "rendering/stream_wav.h"
#include "output/wav_header.h"

#include "render_fixtures.h"

namespace {

using scoretone::Score;
using render_fixtures::saved_by_save_audio;

// The plain render and save_audio: what every streamed file must equal.
std::string plain_file(const Score& score, const scoretone::RenderSettings& settings) {
    return saved_by_save_audio(scoretone::render_score(score, settings));
}

using Stream = std::function<void(scoretone::ByteSink&)>;

// What stream_wav writes, to one of three sinks.
struct Sink {
    const char* name;
    // Runs `stream` on a fresh sink and returns the bytes that arrived. The lambdas below capture
    // nothing, which lets them convert to this plain function pointer.
    std::string (*written)(const Stream& stream);
};

const Sink sinks[] = {
    {"memory",
     [](const Stream& stream) {
         scoretone::MemorySink sink;
         stream(sink);
         return std::string(sink.bytes().begin(), sink.bytes().end());
     }},
    {"file",
     [](const Stream& stream) {
         const std::string path = render_fixtures::temporary_path("stream.wav");
         // Each call uses the same path, so O_TRUNC keeps a longer file left by an earlier run
         // from showing through.
         const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
         scoretone::DescriptorSink sink(file);
         stream(sink);
         close(file);
         std::string bytes = render_fixtures::read_file(path);
         std::filesystem::remove(path);
         return bytes;
     }},
    {"pipe",
     [](const Stream& stream) {
         int ends[2];
         if (pipe(ends) != 0) {
             throw std::system_error(errno, std::generic_category(), "pipe");
         }
         std::string bytes;
         // A pipe holds only a limited number of bytes, so it has to be drained while the stream
         // writes; without this thread a larger file would block the writer for good.
         std::thread reader([&] {
             char buffer[65536];
             for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;) {
                 bytes.append(buffer, static_cast<std::size_t>(got));
             }
         });
         scoretone::DescriptorSink sink(ends[1]);
         stream(sink);
         // Closing the write end is what ends the reader's loop, so it must come before the join.
         // `bytes` belongs to the reader until the join, which is why it needs no lock.
         close(ends[1]);
         reader.join();
         close(ends[0]);
         return bytes;
     }},
};

void expect_streams_as_plain_render(const Score& score, const scoretone::RenderSettings& settings,
                                    std::initializer_list<unsigned> job_counts,
                                    const std::string& name) {
    const std::string expected = plain_file(score, settings);
    for (const Sink& sink : sinks) {
        for (const unsigned jobs : job_counts) {
            const std::string written = sink.written(
                [&](scoretone::ByteSink& to) { scoretone::stream_wav(score, settings, jobs, to); });
            // The message gives the sizes only, as printing the files themselves would drown it.
            EXPECT_TRUE(written == expected)
                << name << " to " << sink.name << " on " << jobs << " jobs: " << written.size()
                << " bytes, not " << expected.size();
        }
    }
}

TEST(StreamWav, SampleScoresAsThePlainRenderAndSaveAudio) {
    for (const auto& entry : std::filesystem::directory_iterator(SCORES_DIR)) {
        const Score score = scoretone::read_score_file(entry.path().string(), entry.path().string());
        expect_streams_as_plain_render(score, {}, {1, 4}, entry.path().filename().string());
    }
}

TEST(StreamWav, WindowsOfDistinctNotesAsThePlainRenderAndSaveAudio) {
    expect_streams_as_plain_render(render_fixtures::windowed_score(),
                                   render_fixtures::windowed_settings, {1, 2, 3, 4, 8},
                                   "the windowed score");
    // Without notes the file is the 44-byte header alone.
    expect_streams_as_plain_render({}, {}, {1, 4}, "an empty score");
}

// Tells what it is told, and fails at its second batch of runs.
class FailingSink : public scoretone::ByteSink {
public:
    // The size of the whole file comes here, ahead of the first write.
    void start(std::uint64_t file_size) override { started_with = file_size; }
    void write(const scoretone::ByteRun*, std::size_t) override {
        // The first batch goes through and the second throws, so the failure falls in the middle
        // of a render.
        if (++writes == 2) {
            throw std::runtime_error("the disk is full");
        }
    }

    std::uint64_t started_with = 0;
    int writes = 0;
};

TEST(StreamWav, ASinkThatFailsStopsTheRenderWithItsError) {
    const Score score = render_fixtures::windowed_score();
    for (const unsigned jobs : {1u, 4u}) {
        FailingSink sink;
        // Atomic because with several jobs the callback may run on several threads.
        std::atomic<std::size_t> heard{0};
        try {
            scoretone::stream_wav(score, render_fixtures::windowed_settings, jobs, sink,
                             [&](std::size_t notes) { heard += notes; });
            ADD_FAILURE() << "no error on " << jobs << " jobs";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "the disk is full");
        }
        // Still 2: nothing more is written after the batch that failed.
        EXPECT_EQ(sink.writes, 2);
        EXPECT_LT(heard, score.notes.size()) << jobs << " jobs";
    }
    // A descriptor's own failure, as errno.
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    // Linux opens /dev/full without complaint and fails each write with ENOSPC, so the error comes
    // from the sink's writing and not from the opening.
    ASSERT_GE(full, 0);
    scoretone::DescriptorSink sink(full);
    try {
        scoretone::stream_wav(score, render_fixtures::windowed_settings, 4, sink);
        ADD_FAILURE() << "no error from /dev/full";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code(), std::errc::no_space_on_device);
    }
    close(full);
}

TEST(StreamWav, AScoreLongerThanAWavFileIsRefusedBeforeAnything) {
    // Two notes of 2,147,449,472 samples (48695 s as a float product) and one of 88,200:
    // past 2^32 in all, as only a 64-bit count tells.
    const Score score{{Note::A, Note::A, Note::A}, {4, 4, 4}, {48695, 48695, 2}};
    FailingSink sink;
    std::size_t heard = 0;
    EXPECT_THROW(scoretone::stream_wav(score, {1.0f, 1}, 1, sink, [&](std::size_t n) { heard += n; }),
                 std::length_error);
    // Even an empty file has a header, so a start() would have left a size above 0 here.
    EXPECT_EQ(sink.started_with, 0u);
    EXPECT_EQ(sink.writes, 0);
    EXPECT_EQ(heard, 0u);
}

TEST(StreamWav, AMemorySinkHoldsTheFileInOneAllocationOfItsSize) {
    const Score score{{Note::C, Note::E, Note::C}, {4, 4, 4}, {1, 2, 1}};
    // Notes long enough to be written in place, each a run of its own.
    const scoretone::RenderSettings settings{0.05f, 2};
    scoretone::MemorySink sink;
    scoretone::stream_wav(score, settings, 2, sink);
    // A unit of 0.05 s is 2205 samples, and the durations 1 + 2 + 1 make 4 units: 8820 samples, so
    // 17640 bytes after the header. The repeated C counts again, as it is played again.
    const std::size_t samples = 4 * 2205;
    EXPECT_EQ(sink.bytes().size(), 44 + 2 * samples);
    // A capacity equal to the size leaves no trace of growth by steps.
    EXPECT_EQ(sink.bytes().capacity(), 44 + 2 * samples);
}

TEST(StreamWav, MemoryBoundedByTheDistinctNotesNotTheLength) {
    // 24 pitches of 0.25 s, round and round: all 24 renderings are held from the first
    // round to the last, but the bound stays far below the file's own size.
    Score score;
    for (int i = 0; i < 4000; ++i) {
        score.notes.push_back(static_cast<Note>(i % 12));
        // This reads as (i / 12) % 2: notes 0 to 11 have height 3, 12 to 23 height 4, and note 24
        // is note 0 again.
        score.heights.push_back(3 + i / 12 % 2);
        score.durations.push_back(1);
    }
    const scoretone::RenderSettings settings;
    // 0.25 s is 11025 samples of two bytes, 22050 bytes a rendering.
    const std::uint64_t rendering_bytes = 2 * 11025;
    for (const unsigned jobs : {1u, 15u}) {
        const std::uint64_t bound = scoretone::stream_wav_memory(score, settings, jobs);
        // On one job at least 24 x 22050 + 44100 = 573,300 bytes, on 15 jobs 1,190,700. Each job
        // adds four bytes a sample for one note.
        EXPECT_GE(bound, 24 * rendering_bytes + jobs * 4 * 11025) << jobs << " jobs";
        // The file is 88,200,044 bytes, so the bound must stay below about 11 million.
        EXPECT_LT(bound, scoretone::wav_file_size(4000 * 11025) / 8) << jobs << " jobs";
    }
}

TEST(StreamWav, MemoryBoundFallsWhenARenderingIsUsedForTheLastTime) {
    // 24 distinct notes of 2 s, each played twice: heard back to back (A A B B ...), a
    // rendering can go right after its second use; round and round (A B C ... A B C ...),
    // all 24 are held through the first round.
    const auto played = [](bool back_to_back) {
        Score score;
        for (int i = 0; i < 48; ++i) {
            // Back to back gives k = 0, 0, 1, 1 up to 23, 23; otherwise k runs from 0 to 23 twice.
            // Both orders hold the same 48 notes, so only the order can move the bound.
            const int k = back_to_back ? i / 2 : i % 24;
            score.notes.push_back(static_cast<Note>(k % 12));
            score.heights.push_back(3 + k / 12);
            score.durations.push_back(8);
        }
        return score;
    };
    const scoretone::RenderSettings settings;
    // Two bytes a sample, two seconds: 176,400 bytes.
    const std::uint64_t rendering_bytes = 2 * 2 * 44100;
    for (const unsigned jobs : {1u, 4u}) {
        const std::uint64_t paired = scoretone::stream_wav_memory(played(true), settings, jobs);
        const std::uint64_t cycling = scoretone::stream_wav_memory(played(false), settings, jobs);
        // Cycling has to hold all 24 renderings at once. Asking for 20 more than the paired order
        // leaves that order room for a few of its own, and still demands a gap of 3,528,000 bytes.
        EXPECT_GE(cycling, paired + 20 * rendering_bytes) << jobs << " jobs";
    }
}

}  // namespace
