/*
 * Picks the default thread count, and renders through render_score for one job or the parallel
 * render otherwise.
 */
#include "rendering/jobs.h"

#include <algorithm>
#include <thread>

#include "rendering/parallel_render.h"
#include "rules/settings.h"

namespace scoretone {

unsigned default_jobs() {
    // hardware_concurrency() may return 0 when the count is unknown; the clamp turns that into 1.
    return std::clamp(std::thread::hardware_concurrency(), 1u, max_jobs);
}

std::vector<float> render(const Score& score, const RenderSettings& settings, unsigned jobs,
                          const NotesRendered& notes_rendered,
                          const InterruptionPoint& interruption_point) {
    return jobs == 1
               ? render_score(score, settings, notes_rendered, interruption_point)
               : render_score_in_parallel(score, settings, jobs, notes_rendered, interruption_point);
}

}  // namespace scoretone
