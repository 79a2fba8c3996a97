#include "rendering/parallel_render.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>

#include <scoretone/tonewright.h>

#include <huge_pages.h>
#include "rendering/in_score_order.h"
#include "rendering/render_plan.h"

namespace scoretone {

namespace {

// Room for the whole sound at once spares the copies and the fresh pages of growing it note
// by note, and a large room is on huge pages. Without that much memory now, the sound grows
// as the notes come, and what fails then fails in file order, as in the plain render. A note
// without a valid sample count adds nothing to `length`; its rendering fails in its turn.
void reserve_room(std::vector<float>& sound, std::uint64_t length) {
    try {
        sound = huge_pages::empty_with_room<float>(
            static_cast<std::size_t>(std::min<std::uint64_t>(length, sound.max_size())));
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
}

}  // namespace

std::vector<float> render_score_in_parallel(const Score& score, const RenderSettings& settings,
                                            unsigned jobs, const NotesRendered& notes_rendered,
                                            const InterruptionPoint& interruption_point) {
    return render_score_in_parallel(score, settings, work_out_lengths(score, settings), jobs,
                                    notes_rendered, interruption_point);
}

std::vector<float> render_score_in_parallel(const Score& score, const RenderSettings& settings,
                                            const NoteLengths& lengths, unsigned jobs,
                                            const NotesRendered& notes_rendered,
                                            const InterruptionPoint& interruption_point) {
    const RenderPlan plan(lengths, settings.harmonics, jobs);
    std::vector<float> sound;
    reserve_room(sound, lengths.total);
    render_in_score_order<std::vector<float>>(
        score, settings, plan, jobs,
        [](const NoteRequest& note, const std::function<void()>& between_pieces) {
            return synthesize(note, between_pieces);
        },
        [&sound](const std::vector<float>& rendering, bool) {
            concatenate_sounds(sound, rendering);
        },
        notes_rendered, interruption_point);
    return sound;
}

}  // namespace scoretone
