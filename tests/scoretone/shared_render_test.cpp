/*
 * Checks a render that is split among workers and joined again. A score's plan deals its distinct
 * notes into shares, each share is rendered to one run of 16-bit samples, and join() makes the WAV
 * file from those runs. The joined bytes must equal what stream_wav writes on one job. The other
 * tests fix how the notes are dealt and which renderings join() refuses.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "output/byte_sink.h"
#include "pipeline/shared_plan.h"
#include "rendering/pcm16_note.h"
#include "rendering/shared_render.h"
#include "rendering/stream_wav.h"

#include "render_fixtures.h"

namespace {

using scoretone::SharedRender;

// The score's render shared out through its plan, as the page has it.
SharedRender shared(const scoretone::Score& score, const scoretone::RenderSettings& settings,
                    unsigned workers) {
    // `workers` is an upper bound: the render may have fewer shares, so callers loop to
    // render.workers().
    return scoretone::share_out(scoretone::prepare(score, {settings.unit, settings.harmonics, 1}),
                                workers);
}

// Each worker's share rendered to 16-bit samples, one note after another, as a worker does.
std::vector<std::vector<unsigned char>> rendered_shares(const SharedRender& render) {
    std::vector<std::vector<unsigned char>> renderings(render.workers());
    for (unsigned worker = 0; worker < render.workers(); ++worker) {
        // The numbers index the distinct notes. Their samples are strung together without any mark
        // between them, so the order of the share is all that tells one note from the next.
        for (const std::size_t number : render.share(worker)) {
            const std::vector<unsigned char> note = scoretone::render_pcm16(render.request(number));
            renderings[worker].insert(renderings[worker].end(), note.begin(), note.end());
        }
    }
    return renderings;
}

TEST(SharedRender, JoinsTheSharesOfAnyWorkerCountIntoTheStreamedFile) {
    const scoretone::Score score = render_fixtures::windowed_score();
    const scoretone::RenderSettings& settings = render_fixtures::windowed_settings;
    scoretone::MemorySink streamed;
    scoretone::stream_wav(score, settings, 1, streamed);
    for (const unsigned workers : {1u, 2u, 7u, 1000u}) {
        const SharedRender render = shared(score, settings, workers);
        std::size_t dealt = 0;
        for (unsigned worker = 0; worker < render.workers(); ++worker) {
            dealt += render.share(worker).size();
        }
        // The sum alone would miss a note dealt twice in place of another; the comparison of the
        // joined bytes below catches that.
        EXPECT_EQ(dealt, render.distinct_count()) << workers << " workers";
        EXPECT_LE(render.workers(), workers);
        scoretone::MemorySink joined;
        render.join(rendered_shares(render), joined);
        // Compared inside EXPECT_TRUE, so a failure does not print two whole files.
        EXPECT_TRUE(joined.bytes() == streamed.bytes()) << workers << " workers";
    }
}

struct Deal {
    std::vector<int> durations;  // of distinct notes, in the score's order
    unsigned workers;
    std::vector<int> loads;      // the units of each share, fewest first
};

// For {1, 1, 2} on two workers, the 2 goes to one share and both 1s to the other, giving {2, 2}.
// Dealt in the score's order, the 1s would part and the 2 would land on one of them, giving {1,
// 3}.
TEST(SharedRender, DealsTheLongestNotesFirstToTheLeastLoaded) {
    const std::vector<Deal> deals = {
        {{1, 1, 2}, 2, {2, 2}},
        {{1, 8, 1, 1, 1, 1, 1, 1, 1}, 2, {8, 8}},  // by samples, not by notes
        {{2, 1, 3, 2}, 2, {4, 4}},
        {{1, 2, 3}, 8, {1, 2, 3}},                 // never a share without a note
        {{}, 4, {0}},                              // one share, empty, for an empty score
    };
    const scoretone::RenderSettings settings{0.5f, 1};
    for (const Deal& deal : deals) {
        SCOPED_TRACE(testing::PrintToString(deal.durations) + " on " +
                     std::to_string(deal.workers));
        scoretone::Score score;
        for (std::size_t i = 0; i < deal.durations.size(); ++i) {
            // A pitch and height of its own for each index keeps the notes distinct even where
            // durations repeat, so a note's number in the plan is also its index in
            // deal.durations.
            score.notes.push_back(static_cast<Note>(i % 12));
            score.heights.push_back(static_cast<int>(i / 12));
            score.durations.push_back(deal.durations[i]);
        }
        const SharedRender render = shared(score, settings, deal.workers);
        std::vector<int> loads;
        for (unsigned worker = 0; worker < render.workers(); ++worker) {
            const std::vector<std::size_t>& share = render.share(worker);
            // Each share is given back in the order of first use.
            EXPECT_TRUE(std::is_sorted(share.begin(), share.end())) << "worker " << worker;
            int units = 0;
            for (const std::size_t number : share) {
                units += deal.durations[number];
            }
            loads.push_back(units);
        }
        // Which worker gets which load is left open, so only the sorted loads are compared.
        std::sort(loads.begin(), loads.end());
        EXPECT_EQ(loads, deal.loads);
    }
}

TEST(SharedRender, RefusesRenderingsOfTheWrongShape) {
    // Three shares, so that renderings[1] exists and is neither the first nor the last.
    const SharedRender render =
        shared(render_fixtures::windowed_score(), render_fixtures::windowed_settings, 3);
    const std::vector<std::vector<unsigned char>> good = rendered_shares(render);
    scoretone::MemorySink sink;
    std::vector<std::vector<unsigned char>> renderings = good;
    // In turn: a byte too few, a byte too many, a share missing and a share too many. The last is
    // refused although it is empty, so the number of renderings is checked as well as their sizes.
    renderings[1].pop_back();
    EXPECT_THROW(render.join(renderings, sink), std::invalid_argument);
    renderings = good;
    renderings[1].push_back(0);
    EXPECT_THROW(render.join(renderings, sink), std::invalid_argument);
    renderings = good;
    renderings.pop_back();
    EXPECT_THROW(render.join(renderings, sink), std::invalid_argument);
    renderings = good;
    renderings.emplace_back();
    EXPECT_THROW(render.join(renderings, sink), std::invalid_argument);
}

}  // namespace
