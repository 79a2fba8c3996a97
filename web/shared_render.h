#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "input/score.h"
#include "input/score_source.h"
#include "output/byte_sink.h"
#include "rendering/distinct_notes.h"
#include "rendering/render.h"

namespace playground {

// The render of one score shared out among workers, each with its own module: the score is
// read and checked here, its distinct notes are dealt out so that every worker has about
// the same samples to make, and the 16-bit renderings that come back are joined into the
// WAV file in score order, the bytes that stream_wav writes.
class SharedRender {
public:
    // Reads the settings and the score and checks the sound's length, throwing what
    // score2wav refuses them with.
    SharedRender(const std::string& score_text, const std::string& unit,
                 const std::string& harmonics, unsigned workers);

    const scoretone::ScoreSource& source() const { return source_; }
    const scoretone::Score& score() const { return score_; }
    const scoretone::RenderSettings& settings() const { return settings_; }
    std::uint64_t samples() const { return samples_; }
    std::size_t distinct_count() const { return distinct_.count(); }

    // The distinct notes that `worker` renders, in the order it gives their bytes back.
    const std::vector<std::size_t>& share(unsigned worker) const { return shares_[worker]; }
    unsigned workers() const { return static_cast<unsigned>(shares_.size()); }
    // The request of distinct note `number`.
    scoretone::NoteRequest request(std::size_t number) const;

    // Writes the WAV file to `sink` from each worker's renderings, its share's bytes one
    // after another. Throws std::invalid_argument when they are not the lengths expected.
    void join(const std::vector<std::vector<unsigned char>>& renderings,
              scoretone::ByteSink& sink) const;

private:
    std::size_t bytes_of(std::size_t number) const;

    scoretone::ScoreSource source_;
    scoretone::Score score_;
    scoretone::RenderSettings settings_;
    std::uint64_t samples_ = 0;
    scoretone::DistinctNotes distinct_;
    std::vector<std::vector<std::size_t>> shares_;
};

// A decimal comma read as a point, "0,25" as "0.25", as many keyboards type it: a text
// with one comma and no point.
std::string with_decimal_point(const std::string& number);

}  // namespace playground
