#include <gtest/gtest.h>

#include <cstddef>
#include <stdexcept>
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
    return scoretone::share_out(scoretone::prepare(score, {settings.unit, settings.harmonics, 1}),
                                workers);
}

// Each worker's share rendered to 16-bit samples, one note after another, as a worker does.
std::vector<std::vector<unsigned char>> rendered_shares(const SharedRender& render) {
    std::vector<std::vector<unsigned char>> renderings(render.workers());
    for (unsigned worker = 0; worker < render.workers(); ++worker) {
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
        EXPECT_EQ(dealt, render.distinct_count()) << workers << " workers";
        EXPECT_LE(render.workers(), workers);
        scoretone::MemorySink joined;
        render.join(rendered_shares(render), joined);
        EXPECT_TRUE(joined.bytes() == streamed.bytes()) << workers << " workers";
    }
}

TEST(SharedRender, RefusesRenderingsOfTheWrongShape) {
    const SharedRender render =
        shared(render_fixtures::windowed_score(), render_fixtures::windowed_settings, 3);
    std::vector<std::vector<unsigned char>> renderings = rendered_shares(render);
    scoretone::MemorySink sink;
    renderings[1].pop_back();
    EXPECT_THROW(render.join(renderings, sink), std::invalid_argument);
    renderings.pop_back();
    EXPECT_THROW(render.join(renderings, sink), std::invalid_argument);
}

}  // namespace
