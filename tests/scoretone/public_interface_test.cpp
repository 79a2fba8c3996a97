// The library as a program sees it, through its public headers alone: every function that
// takes a Score refuses a malformed one before anything renders, and every way of rendering
// tells Hooks::checked once, first.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <typeinfo>
#include <unistd.h>
#include <vector>

#include <scoretone/process.h>

namespace {

using scoretone::Score;

// The process id separates runs, not tests: two tests in one run that use the same name get the
// same path.
std::string temporary_path(const std::string& name) {
    return ::testing::TempDir() + "public_interface_" + std::to_string(getpid()) + "_" + name;
}

bool exists(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0;
}

// Each way of giving a Score to the library, with the hooks and what it wrote.
struct Way {
    const char* name;
    // Ways that write to a sink append their bytes to written; the others leave it untouched.
    std::function<void(const Score&, const scoretone::Hooks&, std::string& written)> run;
};

// The functions outlive this call, so they capture the settings, the path and to_string by value.
std::vector<Way> ways(const std::string& path) {
    const scoretone::Settings settings{0.25f, 2, 2};
    // Makes a sink that appends to the caller's string. It holds a reference, so it must not be
    // used after that string is gone.
    const auto to_string = [](std::string& written) {
        return [&written](const char* data, std::size_t size) { written.append(data, size); };
    };
    return {
        {"checked_length", [=](const Score& s, const scoretone::Hooks&, std::string&) {
             scoretone::checked_length(s, settings);
         }},
        {"render", [=](const Score& s, const scoretone::Hooks& h, std::string&) {
             scoretone::render(s, settings, h);
         }},
        {"write_wav to a sink", [=](const Score& s, const scoretone::Hooks& h, std::string& w) {
             scoretone::write_wav(s, settings, to_string(w), h);
         }},
        {"write_wav to a path", [=](const Score& s, const scoretone::Hooks& h, std::string&) {
             scoretone::write_wav(s, settings, path, h);
         }},
        {"a plan's render", [=](const Score& s, const scoretone::Hooks& h, std::string&) {
             // The temporary plan lives until the end of the full expression, so it outlasts the
             // render called on it.
             scoretone::prepare(s, settings).render(h);
         }},
        {"a plan's sink", [=](const Score& s, const scoretone::Hooks& h, std::string& w) {
             scoretone::prepare(s, settings).write_wav(to_string(w), h);
         }},
        {"a plan's path", [=](const Score& s, const scoretone::Hooks& h, std::string&) {
             scoretone::prepare(s, settings).write_wav(path, h);
         }},
    };
}

TEST(PublicInterface, EveryFunctionThatTakesAScoreRefusesWhatCheckScoreRefuses) {
    struct Malformed {
        const char* what;
        Score score;
        const char* message;
    };
    // Scores are written as notes, heights, durations. The last row passes the range rules and
    // fails on length: 2000000000 units of 0.25 s at 44100 samples a second are far past the 2^31
    // samples that a note must stay below.
    const Malformed cases[] = {
        {"a height of 99", {{Note::A}, {99}, {1}}, "heights[0] is 99, must be 0 to 8"},
        {"a note of 12", {{static_cast<Note>(12)}, {4}, {1}}, "notes[0] is 12, must be 0 to 11"},
        {"two durations for one note", {{Note::A}, {4}, {1, 2}},
         "notes, heights and durations must be of one length, got 1, 1 and 2"},
        {"no height for a note", {{Note::A}, {}, {1}},
         "notes, heights and durations must be of one length, got 1, 0 and 1"},
        {"a duration of 0", {{Note::A, Note::B}, {4, 4}, {1, 0}},
         "durations[1] is 0, must be 1 or more"},
        {"a duration without samples", {{Note::A, Note::B}, {4, 4}, {1, 2000000000}},
         "durations[1]: duration 2000000000 gives no valid sample count"},
    };
    const std::string path = temporary_path("refused.wav");
    for (const Way& way : ways(path)) {
        for (const Malformed& c : cases) {
            // Clears the path before each case, so that a file found afterwards can only come from
            // this call.
            std::remove(path.c_str());
            std::string written;
            bool told = false;
            scoretone::Hooks hooks;
            // Either hook sets the flag, so a refusal that comes after the check was announced or
            // after a note was rendered is noticed.
            hooks.checked = [&](std::size_t, std::uint64_t) { told = true; };
            hooks.notes_rendered = [&](std::size_t) { told = true; };
            try {
                way.run(c.score, hooks, written);
                ADD_FAILURE() << way.name << " took " << c.what;
            } catch (const std::exception& error) {
                // Caught as std::exception because the rows may throw different types; here the
                // exact message matters, and the types are checked after the loop.
                EXPECT_STREQ(error.what(), c.message) << way.name << ", " << c.what;
            }
            // A refusal must leave no trace: no hook called, no byte passed to the sink, no file
            // made at the path.
            EXPECT_FALSE(told) << way.name << ", " << c.what;
            EXPECT_EQ(written, "") << way.name << ", " << c.what;
            EXPECT_FALSE(exists(path)) << way.name << ", " << c.what;
        }
        // check_score's own kind and a too long sound's, as check_score and checked_length
        // throw them.
        std::string written;
        // Height 9 is one past the highest allowed, 8.
        EXPECT_THROW(way.run({{Note::A}, {9}, {1}}, {}, written), std::invalid_argument)
            << way.name;
        // Each note is 25000 s, or 1,102,500,000 samples, a count that a single note may have. It
        // is the sum, 2,205,000,000, that has to be refused.
        const Score too_long{{Note::A, Note::A}, {4, 4}, {100000, 100000}};
        EXPECT_THROW(way.run(too_long, {}, written), scoretone::TooLong) << way.name;
    }
}

TEST(PublicInterface, EveryWayOfRenderingTellsCheckedOnceBeforeAnything) {
    const Score score = scoretone::parse_score("A 4 1\nC 3 2\nA 4 1\n");
    const std::string path = temporary_path("told.wav");
    std::vector<Way> all = ways(path);
    // Added here and not in ways() because score2wav takes a file instead of a Score. It ignores
    // the Score it is given and writes the same three notes as text, so the expected numbers hold
    // for it as well.
    all.push_back({"score2wav", [&](const Score&, const scoretone::Hooks& h, std::string&) {
                       const std::string score_path = temporary_path("told.txt");
                       FILE* file = std::fopen(score_path.c_str(), "w");
                       std::fputs("A 4 1\nC 3 2\nA 4 1\n", file);
                       std::fclose(file);
                       scoretone::score2wav(score_path, path, {0.25f, 2, 2}, h);
                       std::remove(score_path.c_str());
                   }});
    for (const Way& way : all) {
        std::vector<std::string> heard;
        std::string written;
        scoretone::Hooks hooks;
        std::atomic<std::size_t> rendered{0};  // told from the rendering threads
        // Puts count, samples and order into one string: a suffix appears if bytes were written or
        // notes rendered before this call, and the comparison below then fails.
        hooks.checked = [&](std::size_t notes, std::uint64_t samples) {
            heard.push_back("checked " + std::to_string(notes) + " " + std::to_string(samples) +
                            (written.empty() ? "" : " after bytes") +
                            (rendered == 0 ? "" : " after notes"));
        };
        // Adds up, since the notes may be told in several portions.
        hooks.notes_rendered = [&](std::size_t notes) { rendered += notes; };
        way.run(score, hooks, written);
        const bool renders = std::string(way.name) != "checked_length";
        // One element means one call, so a second call fails as surely as none. The durations 1, 2
        // and 1 make 4 units of 0.25 s, one second, hence 44100 samples.
        EXPECT_EQ(heard, renders ? std::vector<std::string>{"checked 3 44100"}
                                 : std::vector<std::string>{})
            << way.name;
        // The total is 3 although the third note repeats the first: repeats are counted too.
        EXPECT_EQ(rendered, renders ? 3u : 0u) << way.name;
    }
    // The ways that write to the path leave their file behind, so it is removed once, after the
    // loop.
    std::remove(path.c_str());
}

}  // namespace
