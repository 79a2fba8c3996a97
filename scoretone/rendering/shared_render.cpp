/*
 * Deals a score's distinct notes out to workers in the constructor, and join later puts the
 * returned bytes back in score order. Both go by the same shares_ and bytes_of, so a worker's
 * buffer needs no note numbers: the position of the bytes tells which note they belong to.
 */
#include "rendering/shared_render.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <queue>
#include <stdexcept>
#include <utility>

#include <wav_format.h>

#include "output/wav_writer.h"

namespace scoretone {

SharedRender::SharedRender(std::shared_ptr<const Score> score, const RenderSettings& settings,
                           std::shared_ptr<const NoteLengths> lengths, unsigned workers)
    : score_(std::move(score)), settings_(settings), lengths_(std::move(lengths)) {

    // The longest notes first, each to the worker with the fewest samples so far; each
    // share then in the order of the notes' first use.
    const std::size_t count = distinct_count();
    std::vector<std::size_t> longest_first(count);
    std::iota(longest_first.begin(), longest_first.end(), std::size_t{0});
    // Stable, so notes of equal length stay in number order and the same score is dealt out the
    // same way.
    std::stable_sort(longest_first.begin(), longest_first.end(),
                     [this](std::size_t a, std::size_t b) { return bytes_of(a) > bytes_of(b); });
    using Load = std::pair<std::uint64_t, unsigned>;  // samples so far, worker
    std::priority_queue<Load, std::vector<Load>, std::greater<Load>> least_loaded;
    // 8 workers for 3 distinct notes give 3 shares; a score without notes still gets one, empty.
    const unsigned used = static_cast<unsigned>(
        std::max<std::size_t>(1, std::min<std::size_t>(std::max(workers, 1u), count)));
    for (unsigned worker = 0; worker < used; ++worker) {
        least_loaded.push({0, worker});
    }
    shares_.assign(used, {});
    for (const std::size_t number : longest_first) {
        // Loads are counted in bytes, and a tie goes to the lower worker. Notes of 10, 8, 6 and 4
        // bytes on two workers: 10 to worker 0, 8 and 6 to worker 1, 4 to worker 0, so 14 each.
        auto [load, worker] = least_loaded.top();
        least_loaded.pop();
        shares_[worker].push_back(number);
        least_loaded.push({load + bytes_of(number), worker});
    }
    for (std::vector<std::size_t>& share : shares_) {
        std::sort(share.begin(), share.end());
    }
}

NoteRequest SharedRender::request(std::size_t number) const {
    return note_request(*score_, lengths_->distinct.first_use[number], settings_);
}

std::size_t SharedRender::bytes_of(std::size_t number) const {
    return wav_format::bytes_per_sample * static_cast<std::size_t>(lengths_->of_distinct[number]);
}

void SharedRender::join(const std::vector<std::vector<unsigned char>>& renderings,
                        ByteSink& sink) const {
    if (renderings.size() != shares_.size()) {
        throw std::invalid_argument("the renderings of " + std::to_string(renderings.size()) +
                                    " workers came back for " +
                                    std::to_string(shares_.size()));
    }
    // Pointers into `renderings`, not copies: a note that recurs is written from the same bytes
    // each time.
    std::vector<const unsigned char*> bytes_of_note(distinct_count());
    for (std::size_t worker = 0; worker < shares_.size(); ++worker) {
        std::size_t at = 0;
        for (const std::size_t number : shares_[worker]) {
            bytes_of_note[number] = renderings[worker].data() + at;
            at += bytes_of(number);
        }
        // Only the worker's total is compared, not each note. The writer is made after this loop,
        // so a mismatch throws before the sink gets a byte.
        if (at != renderings[worker].size()) {
            throw std::invalid_argument("worker " + std::to_string(worker) + " gave " +
                                        std::to_string(renderings[worker].size()) +
                                        " bytes of samples, not " + std::to_string(at));
        }
    }
    WavWriter writer(sink, samples());
    // The caller's `renderings` outlive the writer, so no buffer is handed over to keep, as
    // stream_wav does.
    for (const DistinctNotes::Index number : lengths_->distinct.of_note) {
        writer.add(bytes_of_note[number], bytes_of(number));
    }
    writer.finish();
}

}  // namespace scoretone
