#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <scoretone/scoretone.h>

#include "input/score_source.h"
#include "output/byte_sink.h"
#include "rendering/render.h"

namespace scoretone {

// The one way from a score to its sound that every front end takes: which reading, which
// checks and which render, decided here once.

// The settings checked as a program's values, with the job count resolved (0: every core).
struct Job {
    RenderSettings render;
    unsigned jobs;
};
Job job_of(const Settings& settings);

// The source that a path names: "-" is standard input.
ScoreSource source_of(const std::string& path);

// The score of the MIDI file in `bytes`, named `name` in its errors.
MidiScore read_midi_bytes(std::string_view bytes, const MidiReading& reading,
                          const std::string& name);

// The float samples of `score`: the distinct notes rendered once each on job.jobs threads,
// one included, the very samples of render_score.
std::vector<float> render_sound(const Score& score, const Job& job, const Hooks& hooks);

// The WAV file of `score`, streamed to `sink` as it renders, for every job count.
void stream_to(const Score& score, const Job& job, ByteSink& sink, const Hooks& hooks);

// The bytes that stream_to holds at once.
std::uint64_t stream_memory(const Score& score, const Job& job);

}  // namespace scoretone
