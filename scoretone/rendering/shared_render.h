#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "output/byte_sink.h"
#include "rendering/note_lengths.h"
#include "vocabulary/note_request.h"

namespace scoretone {

// The render of one score shared out among renderers that share no memory (the page's
// workers, each with its own module): its distinct notes are dealt out so that every one
// has about the same samples to make, and the 16-bit renderings that come back are joined
// into the WAV file in score order, the bytes that stream_wav writes.
class SharedRender {
public:
    // For a score whose every note has its length in `lengths`, as a checked one does.
    SharedRender(std::shared_ptr<const Score> score, const RenderSettings& settings,
                 std::shared_ptr<const NoteLengths> lengths, unsigned workers);

    const Score& score() const { return *score_; }
    const RenderSettings& settings() const { return settings_; }
    std::uint64_t samples() const { return lengths_->total; }
    std::size_t distinct_count() const { return lengths_->distinct.count(); }

    // The distinct notes that `worker` renders, in the order it gives their bytes back.
    const std::vector<std::size_t>& share(unsigned worker) const { return shares_[worker]; }
    unsigned workers() const { return static_cast<unsigned>(shares_.size()); }
    // The request of distinct note `number`.
    NoteRequest request(std::size_t number) const;

    // Writes the WAV file to `sink` from each worker's renderings, its share's bytes one
    // after another. Throws std::invalid_argument when they are not the lengths expected.
    void join(const std::vector<std::vector<unsigned char>>& renderings,
              ByteSink& sink) const;

private:
    std::size_t bytes_of(std::size_t number) const;

    std::shared_ptr<const Score> score_;
    RenderSettings settings_;
    std::shared_ptr<const NoteLengths> lengths_;
    std::vector<std::vector<std::size_t>> shares_;
};


}  // namespace scoretone
