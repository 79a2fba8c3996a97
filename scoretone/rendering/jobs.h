#pragma once

#include <vector>

#include "rendering/render.h"
#include "input/score.h"

namespace scoretone {

// One thread per core, as far as the system tells the number of cores, at most max_jobs.
unsigned default_jobs();

// The sound of `score`: on the plain road when `jobs` is 1, else on up to `jobs` threads;
// both give the very same samples and the same first error.
std::vector<float> render(const Score& score, const RenderSettings& settings, unsigned jobs,
                          const NotesRendered& notes_rendered = {},
                          const InterruptionPoint& interruption_point = {});

}  // namespace scoretone
