#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <scoretone/scoretone.h>

#include "input/score_source.h"
#include "output/byte_sink.h"
#include "rendering/note_lengths.h"
#include "vocabulary/note_request.h"

namespace scoretone {

// The one way from a score to its sound that every front end takes: which reading, which
// checks and which render, decided here once.

struct Plan::Work {
    std::shared_ptr<const Score> score;
    Settings settings;      // checked, jobs resolved
    RenderSettings render;  // the same for the renders
    std::shared_ptr<const NoteLengths> lengths;
    std::vector<Warning> sound_warnings;
};

// The plan of a score that the caller keeps for as long as the plan is used: no copy.
Plan plan_of_borrowed(const Score& score, const Settings& settings);

// The source that a path names: "-" is standard input.
ScoreSource source_of(const std::string& path);

// The WAV file of the plan's score, streamed to `sink` as it renders, without telling
// hooks.checked.
void stream_plan(const Plan& plan, ByteSink& sink, const Hooks& hooks);

// The bytes that stream_plan holds at once.
std::uint64_t stream_memory(const Plan& plan);

// Tells hooks.checked of a score's notes and samples, or of the plan's score, where it is given.
void tell_checked(std::size_t notes, std::uint64_t samples, const Hooks& hooks);
void tell_checked(const Plan& plan, const Hooks& hooks);

// Where each note of the plan's score lies in its sound, each as long as the plan renders it.
std::vector<NoteSpan> spans_of(const Plan& plan);

}  // namespace scoretone
