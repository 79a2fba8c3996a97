// What the plain, parallel and streamed renders share: the first failing note decides the
// error, every note is heard of once, at most `jobs` threads render and none starts for a
// single task, and the interruption point is called on the calling thread and stops the
// render with what it throws.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <iterator>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "output/byte_sink.h"
#include "rendering/parallel_render.h"
#include <scoretone/settings.h>
#include "rendering/stream_wav.h"

#include "render_fixtures.h"

namespace {

using scoretone::Score;
using render_fixtures::windowed_score;
using render_fixtures::windowed_settings;

struct Render {
    std::string name;
    unsigned jobs;
    std::function<void(const Score&, const scoretone::NotesRendered&, const scoretone::InterruptionPoint&)>
        run;
};

std::vector<Render> every_render() {
    std::vector<Render> renders{{"render_score", 1, [](const Score& score, const auto& heard,
                                                   const auto& interruption_point) {
                                 scoretone::render_score(score, windowed_settings, heard,
                                                    interruption_point);
                             }}};
    for (const unsigned jobs : {1u, 2u, 3u, 4u, 8u}) {
        renders.push_back({"render_score_in_parallel", jobs,
                         [jobs](const Score& score, const auto& heard, const auto& interruption_point) {
                             scoretone::render_score_in_parallel(score, windowed_settings, jobs, heard,
                                                            interruption_point);
                         }});
        renders.push_back({"stream_wav", jobs,
                         [jobs](const Score& score, const auto& heard, const auto& interruption_point) {
                             scoretone::MemorySink sink;
                             scoretone::stream_wav(score, windowed_settings, jobs, sink, heard,
                                              interruption_point);
                         }});
    }
    return renders;
}

std::string describe(const Render& render) {
    return render.name + " on " + std::to_string(render.jobs) + " jobs";
}

// What the render throws for `score`: its type and message, or "" when it renders.
std::string failure(const Render& render, const Score& score) {
    try {
        render.run(score, {}, {});
    } catch (const std::exception& error) {
        return std::string(typeid(error).name()) + ": " + error.what();
    }
    return "";
}

// The threads that call a render's callbacks, and how often.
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

TEST(EveryRender, TheFirstFailingNoteInFileOrderDecides) {
    // A duration without a sample count, and a value that is no pitch class, at the start,
    // the middle and the end, windows apart.
    constexpr int endless = 1 << 30;
    struct Case {
        std::size_t endless_at;
        std::size_t bad_note_at;
    };
    const std::vector<Render> renders = every_render();
    for (const Case& c : {Case{30, 350}, Case{350, 30}, Case{5, 399}, Case{399, 5}}) {
        Score score = windowed_score();
        score.durations[c.endless_at] = endless;
        score.notes[c.bad_note_at] = static_cast<Note>(12);
        const std::string expected = failure(renders.front(), score);
        ASSERT_NE(expected.find(c.endless_at < c.bad_note_at ? "sample count" : "pitch class"),
                  std::string::npos)
            << expected;
        for (const Render& render : renders) {
            EXPECT_EQ(failure(render, score), expected) << describe(render);
        }
    }
}

TEST(EveryRender, HearOfEveryNoteOnceFromAtMostJobsThreads) {
    const Score score = windowed_score();
    for (const Render& render : every_render()) {
        Calls calls;
        render.run(score, [&](std::size_t notes) { calls.heard(notes); }, {});
        EXPECT_EQ(calls.notes(), score.notes.size()) << describe(render);
        EXPECT_LE(calls.threads().size(), render.jobs) << describe(render);
        if (render.jobs == 1) {
            EXPECT_EQ(*calls.threads().begin(), std::this_thread::get_id()) << describe(render);
        }
    }
}

// The threads of this process, as the kernel counts them.
std::size_t threads_of_process() {
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return static_cast<std::size_t>(std::distance(begin(tasks), end(tasks)));
}

TEST(EveryRender, StartNoThreadForAScoreOfOneTask) {
    const Score score{{Note::A}, {4}, {1}};
    const std::size_t alone = threads_of_process();
    for (const Render& render : every_render()) {
        std::size_t most = 0;
        render.run(score, {}, [&] { most = std::max(most, threads_of_process()); });
        EXPECT_LE(most, alone) << describe(render);
    }
}

TEST(EveryRender, CallTheInterruptionPointOnTheCallingThreadForEveryNote) {
    const Score score = windowed_score();
    const std::thread::id caller = std::this_thread::get_id();
    for (const Render& render : every_render()) {
        std::atomic<std::size_t> calls{0};
        std::atomic<bool> elsewhere{false};
        render.run(score, {}, [&] {
            ++calls;
            elsewhere = elsewhere || std::this_thread::get_id() != caller;
        });
        EXPECT_GE(calls, score.notes.size()) << describe(render);
        EXPECT_FALSE(elsewhere) << describe(render);
    }
}

TEST(EveryRender, StopWithWhatTheInterruptionPointThrows) {
    struct Interrupted {
        int at;
    };
    const Score score = windowed_score();
    for (const Render& render : every_render()) {
        for (const int at : {1, 60}) {
            Calls calls;
            int count = 0;
            try {
                render.run(
                    score, [&](std::size_t notes) { calls.heard(notes); },
                    [&] {
                        if (++count == at) {
                            throw Interrupted{at};
                        }
                    });
                ADD_FAILURE() << describe(render) << " went on after the interruption at " << at;
            } catch (const Interrupted& interrupted) {
                EXPECT_EQ(interrupted.at, at);
            }
            // The other threads stopped too: by the 60th call the calling thread has joined
            // at most 60 notes, and the window ahead of it ends far from the last task.
            EXPECT_LT(calls.notes(), score.notes.size()) << describe(render) << ", at " << at;
        }
    }
}

}  // namespace
