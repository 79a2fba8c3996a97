#include "rendering/stream_wav.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <utility>
#include <vector>

#include <wav_format.h>

#include "output/wav_writer.h"
#include "rendering/in_score_order.h"
#include "rendering/pcm16_note.h"
#include "rendering/render_plan.h"

namespace scoretone {

namespace {

using Pcm16 = std::vector<unsigned char>;
using wav_format::bytes_per_sample;

}  // namespace

void stream_wav(const Score& score, const RenderSettings& settings, const NoteLengths& lengths,
                unsigned jobs, ByteSink& sink, const NotesRendered& notes_rendered,
                const InterruptionPoint& interruption_point) {
    WavWriter writer(sink, lengths.total);
    const RenderPlan plan(lengths, settings.harmonics, jobs);
    render_in_score_order<Pcm16>(
        score, settings, plan, jobs, render_pcm16,
        [&writer](Pcm16& rendering, bool last_use) {
            if (writer.add(rendering.data(), rendering.size()) && last_use) {
                writer.keep_until_written(std::move(rendering));
            }
        },
        notes_rendered, interruption_point);
    writer.finish();
}

void stream_wav(const Score& score, const RenderSettings& settings, unsigned jobs, ByteSink& sink,
                const NotesRendered& notes_rendered,
                const InterruptionPoint& interruption_point) {
    stream_wav(score, settings, work_out_lengths(score, settings), jobs, sink, notes_rendered,
               interruption_point);
}

std::uint64_t stream_wav_memory(const Score& score, const NoteLengths& lengths, int harmonics,
                                unsigned jobs) {
    const RenderPlan plan(lengths, harmonics, jobs);
    const DistinctNotes& distinct = plan.distinct();
    std::uint64_t held = 0;
    std::uint64_t most_held = 0;
    std::uint64_t longest = 0;
    for (std::size_t note = 0; note < score.notes.size(); ++note) {
        const std::size_t number = distinct.of_note[note];
        const std::size_t first = distinct.first_use[number];
        const auto samples = static_cast<std::uint64_t>(lengths.of_distinct[number]);
        if (first == note) {
            longest = std::max(longest, samples);
        }
        if (distinct.last_use[number] == first) {
            continue;  // written once, from the batch
        }
        if (first == note) {
            held += samples * bytes_per_sample;
            most_held = std::max(most_held, held);
        } else if (distinct.last_use[number] == note) {
            held -= samples * bytes_per_sample;
        }
    }
    // The lists, with the slot of a distinct note's kept rendering.
    const std::uint64_t lists =
        plan.most_list_bytes() + sizeof(DistinctNotes::Index) * distinct.count();
    // The tasks in flight, and the small renderings of the window of tasks before them,
    // which wait to be freed by the thread that renders into their place next.
    const std::uint64_t in_flight =
        (plan.most_samples_in_flight() + plan.window() * plan.most_samples_in_a_task()) *
            bytes_per_sample +
        std::uint64_t{plan.window()} * plan.longest_task() *
            (sizeof(Pcm16) + sizeof(std::exception_ptr));
    const std::uint64_t threads = std::min<std::uint64_t>(std::max(jobs, 1u), plan.task_count());
    const std::uint64_t notes_at_hand = threads * longest * sizeof(float);
    // The batch: the renderings that end in it, at most a batch and one more rendering, the
    // copies, and its lists of runs and of renderings kept, at most two entries for every
    // copied run's worth of bytes, in lists that grow by doubling.
    const std::uint64_t batch =
        BatchedWriter::batch_bytes + longest * bytes_per_sample +
        BatchedWriter::copy_buffer_bytes +
        (BatchedWriter::batch_bytes / BatchedWriter::copied_run_bytes + 1) * 2 * 2 *
            (sizeof(ByteRun) + sizeof(Pcm16));
    return lists + most_held + in_flight + notes_at_hand + batch;
}

std::uint64_t stream_wav_memory(const Score& score, const RenderSettings& settings,
                                unsigned jobs) {
    return stream_wav_memory(score, work_out_lengths(score, settings), settings.harmonics, jobs);
}

}  // namespace scoretone
