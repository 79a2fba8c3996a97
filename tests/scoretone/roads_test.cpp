// What every road from a score to its output shares: the first failing note decides the
// error, every note is heard of once, at most `jobs` threads render, and the interruption
// point is called on the calling thread and stops the render with what it throws.

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "output/byte_sink.h"
#include "rendering/parallel_render.h"
#include "rendering/jobs.h"
#include "rendering/stream_wav.h"

#include "road_fixtures.h"

namespace {

using scoretone::Score;
using road_fixtures::windowed_score;
using road_fixtures::windowed_settings;

struct Road {
    std::string name;
    unsigned jobs;
    std::function<void(const Score&, const scoretone::NotesRendered&, const scoretone::InterruptionPoint&)>
        run;
};

std::vector<Road> every_road() {
    std::vector<Road> roads{{"render_score", 1, [](const Score& score, const auto& heard,
                                                   const auto& interruption_point) {
                                 scoretone::render_score(score, windowed_settings, heard,
                                                    interruption_point);
                             }}};
    for (const unsigned jobs : {1u, 2u, 3u, 4u, 8u}) {
        roads.push_back({"render_score_in_parallel", jobs,
                         [jobs](const Score& score, const auto& heard, const auto& interruption_point) {
                             scoretone::render_score_in_parallel(score, windowed_settings, jobs, heard,
                                                            interruption_point);
                         }});
        roads.push_back({"stream_wav", jobs,
                         [jobs](const Score& score, const auto& heard, const auto& interruption_point) {
                             scoretone::MemorySink sink;
                             scoretone::stream_wav(score, windowed_settings, jobs, sink, heard,
                                              interruption_point);
                         }});
    }
    return roads;
}

std::string describe(const Road& road) {
    return road.name + " on " + std::to_string(road.jobs) + " jobs";
}

// What the road throws for `score`: its type and message, or "" when it renders.
std::string failure(const Road& road, const Score& score) {
    try {
        road.run(score, {}, {});
    } catch (const std::exception& error) {
        return std::string(typeid(error).name()) + ": " + error.what();
    }
    return "";
}

// The threads that call a road's callbacks, and how often.
class Calls {
public:
    void heard(std::size_t notes) {
        const std::lock_guard<std::mutex> lock(mutex_);
        notes_ += notes;
        threads_.insert(std::this_thread::get_id());
    }
    std::size_t notes() const { return notes_; }
    const std::set<std::thread::id>& threads() const { return threads_; }

private:
    std::mutex mutex_;
    std::size_t notes_ = 0;
    std::set<std::thread::id> threads_;
};

TEST(Roads, TheFirstFailingNoteInFileOrderDecides) {
    // A duration without a sample count, and a value that is no pitch class, at the start,
    // the middle and the end, windows apart.
    constexpr int endless = 1 << 30;
    struct Case {
        std::size_t endless_at;
        std::size_t bad_note_at;
    };
    const std::vector<Road> roads = every_road();
    for (const Case& c : {Case{30, 350}, Case{350, 30}, Case{5, 399}, Case{399, 5}}) {
        Score score = windowed_score();
        score.durations[c.endless_at] = endless;
        score.notes[c.bad_note_at] = static_cast<Note>(12);
        const std::string expected = failure(roads.front(), score);
        ASSERT_NE(expected.find(c.endless_at < c.bad_note_at ? "sample count" : "pitch class"),
                  std::string::npos)
            << expected;
        for (const Road& road : roads) {
            EXPECT_EQ(failure(road, score), expected) << describe(road);
        }
    }
}

TEST(Roads, HearOfEveryNoteOnceFromAtMostJobsThreads) {
    const Score score = windowed_score();
    for (const Road& road : every_road()) {
        Calls calls;
        road.run(score, [&](std::size_t notes) { calls.heard(notes); }, {});
        EXPECT_EQ(calls.notes(), score.notes.size()) << describe(road);
        EXPECT_LE(calls.threads().size(), road.jobs) << describe(road);
        if (road.jobs == 1) {
            EXPECT_EQ(*calls.threads().begin(), std::this_thread::get_id()) << describe(road);
        }
    }
}

TEST(Roads, CallTheInterruptionPointOnTheCallingThreadForEveryNote) {
    const Score score = windowed_score();
    const std::thread::id caller = std::this_thread::get_id();
    for (const Road& road : every_road()) {
        std::atomic<std::size_t> calls{0};
        std::atomic<bool> elsewhere{false};
        road.run(score, {}, [&] {
            ++calls;
            elsewhere = elsewhere || std::this_thread::get_id() != caller;
        });
        EXPECT_GE(calls, score.notes.size()) << describe(road);
        EXPECT_FALSE(elsewhere) << describe(road);
    }
}

TEST(Roads, StopWithWhatTheInterruptionPointThrows) {
    struct Interrupted {
        int at;
    };
    const Score score = windowed_score();
    for (const Road& road : every_road()) {
        for (const int at : {1, 60}) {
            Calls calls;
            int count = 0;
            try {
                road.run(
                    score, [&](std::size_t notes) { calls.heard(notes); },
                    [&] {
                        if (++count == at) {
                            throw Interrupted{at};
                        }
                    });
                ADD_FAILURE() << describe(road) << " went on after the interruption at " << at;
            } catch (const Interrupted& interrupted) {
                EXPECT_EQ(interrupted.at, at);
            }
            // The other threads stopped too: by the 60th call the calling thread has joined
            // at most 60 notes, and the window ahead of it ends far from the last task.
            EXPECT_LT(calls.notes(), score.notes.size()) << describe(road) << ", at " << at;
        }
    }
}

}  // namespace
