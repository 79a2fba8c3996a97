#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "rendering/distinct_notes.h"
#include "rendering/render.h"
#include "rendering/render_plan.h"
#include "rendering/task_pool.h"

namespace scoretone {

// The pieces of distinct notes from the first use of each until its last, in slots that
// are reused once free.
template <class Piece>
class KeptPieces {
public:
    // The slot numbers are written only for the notes kept: where no note recurs, their
    // memory is never touched.
    explicit KeptPieces(std::size_t distinct_count)
        : slot_of_(new DistinctNotes::Index[distinct_count]) {}

    Piece& keep(std::size_t number, Piece&& piece) {
        if (free_.empty()) {
            free_.push_back(pieces_.size());
            pieces_.emplace_back();
        }
        slot_of_[number] = static_cast<DistinctNotes::Index>(free_.back());
        free_.pop_back();
        return pieces_[slot_of_[number]] = std::move(piece);
    }

    Piece& at(std::size_t number) { return pieces_[slot_of_[number]]; }

    void release(std::size_t number) {
        pieces_[slot_of_[number]] = Piece{};
        free_.push_back(slot_of_[number]);
    }

private:
    std::vector<Piece> pieces_;
    std::vector<std::size_t> free_;
    std::unique_ptr<DistinctNotes::Index[]> slot_of_;
};

// Pieces of this size or more are freed at their last use.
constexpr std::size_t freed_at_last_use = 64 << 10;

// How many notes ahead the calling thread asks for a piece's samples.
constexpr std::size_t prefetch_distance = 8;

// Renders each distinct note of `plan` once, as make(request, between_pieces) on the threads
// of a pool started for the whole render, and hands every note of `score` in file order to
// use(piece, last_use) on the calling thread: the piece of its distinct note, which `use`
// may move from on its last use. `make` calls between_pieces() while a long note renders:
// the interruption point on the calling thread, the pool's stop on its own threads, so that
// what they throw ends the render from within a note. A piece is held from its rendering until its last use and
// no longer. The first note in file order whose `make` threw throws that error here.
template <class Piece, class Make, class Use>
void render_in_score_order(const Score& score, const RenderSettings& settings,
                           const RenderPlan& plan, unsigned jobs, const Make& make, const Use& use,
                           const NotesRendered& notes_rendered,
                           const InterruptionPoint& interruption_point) {
    struct Rendered {
        Piece piece;
        std::exception_ptr error;
    };
    const DistinctNotes& distinct = plan.distinct();
    // The tasks in flight, each in slot task % window: a task starts only once the calling
    // thread has taken every piece of the task a window before it.
    std::vector<std::vector<Rendered>> in_flight(plan.window());
    for (std::vector<Rendered>& slot : in_flight) {
        slot.resize(plan.longest_task());
    }
    const auto render_task = [&](std::size_t task, const std::function<void()>& between_notes) {
        std::vector<Rendered>& slot = in_flight[task % in_flight.size()];
        // A stop heard inside a note ends the task; any other failure is the note's.
        bool stopped = false;
        const std::function<void()> inside_note = [&between_notes, &stopped] {
            try {
                between_notes();
            } catch (...) {
                stopped = true;
                throw;
            }
        };
        for (std::size_t number = plan.task_begin(task); number < plan.task_begin(task + 1);
             ++number) {
            between_notes();
            Rendered& rendered = slot[number - plan.task_begin(task)];
            try {
                rendered.piece =
                    make(note_request(score, distinct.first_use[number], settings), inside_note);
            } catch (...) {
                if (stopped) {
                    throw;
                }
                rendered.error = std::current_exception();
            }
        }
        if (notes_rendered) {
            notes_rendered(plan.notes_of_task(task));
        }
    };
    TaskPool pool(plan.task_count(), plan.limit(0), jobs, render_task);
    KeptPieces<Piece> kept(distinct.count());
    std::size_t next_number = 0;     // the next distinct note to appear
    std::size_t task = 0;            // its task
    Rendered* task_pieces = nullptr; // the pieces of `task`, once rendered
    for (std::size_t note = 0; note < score.notes.size(); ++note) {
        if (interruption_point) {
            interruption_point();
        }
        const std::size_t number = distinct.of_note[note];
        const bool last_use = distinct.last_use[number] == note;
        if (number != next_number) {
            use(kept.at(number), last_use);
            if (last_use) {
                kept.release(number);
            }
            continue;
        }
        ++next_number;
        if (task_pieces == nullptr || number == plan.task_begin(task + 1)) {
            if (task_pieces != nullptr) {
                ++task;
                pool.raise_limit(plan.limit(task));
            }
            pool.wait_for(task, interruption_point);
            task_pieces = in_flight[task % in_flight.size()].data();
        }
        const std::size_t at = number - plan.task_begin(task);
        // The samples of a piece rendered on another thread are in that thread's cache:
        // asked for ahead, tiny notes by the million join at the pace of the memory's
        // bandwidth, not of its latency.
        if (number + prefetch_distance < plan.task_begin(task + 1)) {
            __builtin_prefetch(task_pieces[at + prefetch_distance].piece.data());
        }
        Rendered& rendered = task_pieces[at];
        if (rendered.error) {
            std::rethrow_exception(rendered.error);
        }
        if (!last_use) {
            use(kept.keep(number, std::move(rendered.piece)), false);
            continue;
        }
        use(rendered.piece, true);
        // A small piece is left for the thread that renders into its slot next to free:
        // freed here, the memory of millions of tiny notes would pass between threads.
        if (rendered.piece.size() * sizeof(rendered.piece[0]) >= freed_at_last_use) {
            rendered.piece = Piece{};
        }
    }
}

}  // namespace scoretone
