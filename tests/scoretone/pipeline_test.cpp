/*
 * Checks the path from a program's Settings and Score to a Plan and its output. Bad settings must
 * be refused before any input is read, and the number of jobs must not change a sample or a byte.
 * The rest checks how trouble in a score is told: a note that is too long throws with its line,
 * while notes too short to sound become warnings on a plan that still renders.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include <scoretone/process.h>

#include "output/byte_sink.h"
#include "pipeline/plan_work.h"
#include "rendering/render.h"

namespace {

using scoretone::Score;

TEST(Pipeline, SettingsAreCheckedAndNoJobsMeansEveryCore) {
    struct Case {
        scoretone::Settings settings;
        // The start of the expected message, not all of it: the jobs row stops at "jobs must be",
        // so it does not depend on the value of max_jobs.
        const char* error;  // "" for none
    };
    const Case cases[] = {
        {{0.25f, 8, 0}, ""},
        {{0.25f, 8, 1}, ""},
        // A program's values quoted as it would write them.
        {{0.0f, 8, 1}, "unit must be finite seconds above 0, got 0"},
        {{-1.0f, 8, 1}, "unit must be finite seconds above 0, got -1"},
        {{-0.1f, 8, 1}, "unit must be finite seconds above 0, got -0.1"},
        {{0.25f, 0, 1}, "harmonics must be an integer from 1 to 1000, got 0"},
        {{0.25f, 8, scoretone::max_jobs + 1}, "jobs must be"},
    };
    // Every entry point that takes a program's Settings checks them before it reads.
    const std::string missing = ::testing::TempDir() + "pipeline_no_such_score.txt";
    // All entries share one signature so that a single loop can drive them. score2wav gives no
    // plan, so its lambda returns one made from text; with bad settings the throw comes before
    // that.
    const std::vector<std::function<scoretone::Plan(const scoretone::Settings&)>> entries{
        [](const scoretone::Settings& s) { return scoretone::prepare({{Note::A}, {4}, {1}}, s); },
        [](const scoretone::Settings& s) { return scoretone::prepare_text("A 4 1\n", s); },
        [&](const scoretone::Settings& s) { return scoretone::prepare_file(missing, s); },
        [&](const scoretone::Settings& s) {
            scoretone::score2wav(missing, missing + ".wav", s);
            return scoretone::prepare_text("A 4 1\n", s);
        },
    };
    for (const Case& c : cases) {
        for (std::size_t entry = 0; entry < entries.size(); ++entry) {
            if (*c.error == '\0') {
                // Valid settings run through the first entry alone, since the two that take the
                // missing file could not succeed.
                if (entry == 0) {
                    EXPECT_EQ(entries[entry](c.settings).settings().jobs,
                              c.settings.jobs == 0 ? scoretone::default_jobs() : 1u);
                }
                continue;
            }
            try {
                entries[entry](c.settings);
                ADD_FAILURE() << c.error << ", entry " << entry;
            } catch (const scoretone::SettingError& error) {
                // rfind from position 0 can match only at the start, so a result of 0 means that
                // the message begins with c.error.
                EXPECT_EQ(std::string(error.what()).rfind(c.error, 0), 0u) << error.what();
            }
        }
    }
}

// The plan's checked overloads take only what the library's checks made: a program's raw
// values go through the overloads that check them.
static_assert(!std::is_constructible_v<scoretone::CheckedSettings, scoretone::Settings>);
static_assert(!std::is_constructible_v<scoretone::CheckedSettings, float, int, unsigned>);

TEST(Pipeline, OneJobGivesThePlainRendersSamplesAndBytes) {
    const Score score = scoretone::parse_score("A 4 1\nC 3 2\nA 4 1\n");
    const scoretone::Plan one = scoretone::prepare(score, {0.25f, 4, 1});
    // Samples are compared exactly, without a tolerance. The third note repeats the first, so the
    // score also covers a repeated note.
    EXPECT_EQ(one.render(), scoretone::render_score(score, {0.25f, 4}));
    scoretone::MemorySink single;
    scoretone::MemorySink many;
    scoretone::stream_plan(one, single, {});
    scoretone::stream_plan(scoretone::prepare(score, {0.25f, 4, 3}), many, {});
    EXPECT_EQ(single.bytes(), many.bytes());
}

TEST(Pipeline, AReadScoreNamesTheLineOfANoteWithoutSamples) {
    const Score score = scoretone::parse_score("# a comment\nA 4 1\n\nC 3 2000000000\n");
    EXPECT_EQ(score.lines, (std::vector<std::int32_t>{2, 4}));
    try {
        scoretone::checked_length(score, scoretone::Settings{});
        ADD_FAILURE();
    } catch (const scoretone::ScoreError& error) {
        EXPECT_EQ(error.line(), 4u);
        EXPECT_EQ(std::string(error.what()).rfind("Line 4: duration 2000000000", 0), 0u);
    }
}

// Notes too short for one sample still render as nothing, and the plan warns of them by the
// first one and their count; a score without notes warns "no notes". The reader's warnings
// follow the plan's own.
TEST(Pipeline, APlanWarnsOfNotesWithoutASampleAndOfNoNotes) {
    struct Case {
        const char* text;
        float unit;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {"C 4 1\n", 0.25f, {}},
        {"", 0.25f, {"no notes"}},
        {"# only a comment\n", 1e-9f, {"no notes"}},
        {"C 4 1\nD 4 1000\nE 4 1 x\nC 4 1\n", 1e-5f,
         {"Line 1: the note is shorter than one sample: it adds no sound (3 such notes in all)",
          "Line 3: \"x\" after the duration is ignored"}},
        {"C 4 1000\nD 4 1\n", 1e-5f,
         {"Line 2: the note is shorter than one sample: it adds no sound"}},
        {"C 4 1\n", 1e-45f,
         {"Line 1: the note is shorter than one sample: it adds no sound"}},
    };
    for (const Case& c : cases) {
        const scoretone::Plan plan = scoretone::prepare_text(c.text, {c.unit, 1, 1});
        std::vector<std::string> told;
        for (const scoretone::Warning& warning : plan.warnings()) {
            told.push_back(scoretone::warning_message(warning));
        }
        // Comparing whole vectors also fixes the order, the plan's own warnings before the
        // reader's.
        EXPECT_EQ(told, c.warnings) << c.text;
        EXPECT_EQ(plan.render(), scoretone::render_score(plan.score(), {c.unit, 1})) << c.text;
    }
    // A score a program built names the note by its index.
    const scoretone::Plan built = scoretone::prepare({{Note::C, Note::D}, {4, 4}, {1000, 1}},
                                                     {1e-5f, 1, 1});
    // Fatal on a mismatch, because the next line reads element 0.
    ASSERT_EQ(built.warnings().size(), 1u);
    EXPECT_EQ(scoretone::warning_message(built.warnings()[0]),
              "durations[1]: the note is shorter than one sample: it adds no sound");
}

}  // namespace
