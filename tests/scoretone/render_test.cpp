#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

#include <scoretone/tonewright.h>

#include "rendering/render_plan.h"
#include "rendering/parallel_render.h"
#include "rules/score_length.h"

#include "render_fixtures.h"

namespace {

using scoretone::Score;
using render_fixtures::windowed_score;
using render_fixtures::windowed_settings;

TEST(Render, TheWindowedScoreCrossesWindows) {
    // What the tests of the threaded renders rely on: for every job count they try, distinct
    // notes in several windows of tasks, and a repeat at the end of a note rendered more
    // than a window before the last task.
    const Score score = windowed_score();
    for (const unsigned jobs : {1u, 2u, 3u, 4u, 8u}) {
        const scoretone::NoteLengths lengths = scoretone::work_out_lengths(score, windowed_settings);
        const scoretone::RenderPlan plan(lengths, windowed_settings.harmonics, jobs);
        EXPECT_EQ(plan.distinct().count(), 300u);
        EXPECT_EQ(plan.task_count(), 174u);
        EXPECT_GE(plan.task_count(), 5 * plan.window()) << jobs << " jobs";
        EXPECT_LT(plan.distinct().of_note.back(),
                  plan.task_begin(plan.task_count() - plan.window()))
            << jobs << " jobs";
    }
}

TEST(Render, EveryJobCountGivesThePlainRendersSamples) {
    const Score score = windowed_score();
    const std::vector<float> plain = scoretone::render_score(score, windowed_settings);
    EXPECT_EQ(plain.size(), scoretone::score_length(score, windowed_settings));
    for (const unsigned jobs : {1u, 2u, 3u, 4u, 8u, 16u}) {
        EXPECT_EQ(scoretone::render_score_in_parallel(score, windowed_settings, jobs), plain)
            << jobs << " jobs";
    }
}

TEST(NoteLength, CountsAsCreateNoteDoes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(scoretone::note_length(0.7f), 30870);  // the float product; double would give 30869
    EXPECT_EQ(scoretone::note_length(1.3f), 57329);
    EXPECT_EQ(scoretone::note_length(-0.00001f), 0);
    EXPECT_EQ(scoretone::note_length(48000.0f), 2116800000);
    for (const float none : {-1.0f, nan, 48696.0f, std::numeric_limits<float>::infinity()}) {
        EXPECT_FALSE(scoretone::note_length(none)) << none;
        EXPECT_THROW(create_note(Note::A, 4, none, 1), std::length_error) << none;
    }
}

TEST(ScoreLength, CountsEveryNoteAsTheRenderDoes) {
    const struct {
        const char* what;
        Score score;
        float unit;
        std::uint64_t samples;
    } cases[] = {
        // float(16777217) is 16777216: the seconds are float(duration) * unit in single
        // precision, 739,875,264 samples a note; in double, 2219625984 in all.
        {"seconds in single precision", {{Note::A, Note::A, Note::A}, {4, 4, 4},
                                         {16777217, 16777217, 16777217}}, 0.001f, 2219625792},
        // 48695.7734375 s x 44100 rounds to exactly 2^31 in single precision: no count.
        {"a note of 2^31 samples", {{Note::A}, {4}, {1}}, 48695.7734375f, 0},
        // Past 2^32 after the second note: a 32-bit total would wrap to 19,848.
        {"a total past 2^32", {{Note::A, Note::A, Note::A}, {4, 4, 4}, {48695, 48695, 2}}, 1.0f,
         4294987144},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scoretone::score_length(c.score, {c.unit, 1}), c.samples) << c.what;
    }
    const Score longest{{Note::A}, {4}, {1}};
    EXPECT_FALSE(scoretone::note_length(scoretone::note_request(longest, 0, {48695.7734375f, 1}).seconds));
    EXPECT_THROW(scoretone::render_score_in_parallel(longest, {48695.7734375f, 1}, 4), std::length_error);
}

}  // namespace
