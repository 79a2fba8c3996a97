#include "note_synthesis.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <huge_pages.h>
#include <wav_format.h>
#include "pitch.h"

namespace note_synthesis {

namespace {

constexpr float two_pi = 6.2831855f;
constexpr int fade_length = 220;

void check_note(Note note) {
    const auto value = static_cast<std::int32_t>(note);
    if (value < 0 || value > 11) {
        throw std::runtime_error("create_note: note value " + std::to_string(value) +
                                 " is not a pitch class (0 to 11)");
    }
}

int sample_count(float duration) {
    const std::optional<std::int32_t> count = wav_format::sample_count(duration);
    if (!count) {
        throw std::length_error("create_note: duration gives no valid sample count");
    }
    return *count;
}

// Adds partial h, at h times the fundamental with amplitude 1/h, to samples `begin` to
// `end`. Its phase starts at 0 and is computed afresh from the sample index, so no error
// accumulates along the note, and a pass in pieces gives the very samples of one pass. With
// `find_peak` the pass also returns the larger of `peak` and the largest magnitude among the
// sums (a NaN magnitude never becomes the peak); the other passes leave that work out.
// Kept out of line: inlined, the compiler fuses pairs of these passes into one loop, which
// measured several per cent slower in the create_note benchmark.
template <bool find_peak>
[[gnu::noinline]] float add_partial(std::vector<float>& sound, float frequency, int h, int begin,
                                    int end, float peak) {
    const float partial_frequency = frequency * static_cast<float>(h);
    const float amplitude = 1.0f / static_cast<float>(h);
    const float angular = two_pi * partial_frequency;
    for (int i = begin; i < end; ++i) {
        const float phase = (angular * static_cast<float>(i)) / wav_format::float_sample_rate;
        const float sample = amplitude * std::sin(phase) + sound[i];
        sound[i] = sample;
        if (find_peak) {
            const float magnitude = std::fabs(sample);
            if (peak < magnitude) {
                peak = magnitude;
            }
        }
    }
    return peak;
}

// One partial's pass over the whole sound, in pieces of at most piece_samples, with
// `between_pieces` called before a piece once piece_samples have been summed since its
// last call (`since_call`, kept across the passes: a short note's passes are not cut, and
// a tiny note's take no call at all); the peak as add_partial finds it.
template <bool find_peak>
float add_partial_in_pieces(std::vector<float>& sound, float frequency, int h,
                            const BetweenPieces& between_pieces, int& since_call) {
    const int n = static_cast<int>(sound.size());
    if (!between_pieces) {
        return add_partial<find_peak>(sound, frequency, h, 0, n, 0.0f);
    }
    float peak = 0.0f;
    for (int begin = 0; begin < n;) {
        const int end = begin + std::min(piece_samples, n - begin);
        if (since_call >= piece_samples) {
            between_pieces();
            since_call = 0;
        }
        peak = add_partial<find_peak>(sound, frequency, h, begin, end, peak);
        since_call += end - begin;
        begin = end;
    }
    return peak;
}

// Sums the partials in increasing order and returns the peak of the finished sound,
// which the last partial's pass finds; a sound without partials is silent, peak 0, and
// an empty one needs no passes, however many partials it has.
float add_partials(std::vector<float>& sound, float frequency, int harmonics,
                   const BetweenPieces& between_pieces) {
    if (harmonics < 1 || sound.empty()) {
        return 0.0f;
    }
    int since_call = 0;
    // Stopping short of the last partial keeps h within int even when harmonics is INT_MAX.
    for (int h = 1; h < harmonics; ++h) {
        add_partial_in_pieces<false>(sound, frequency, h, between_pieces, since_call);
    }
    return add_partial_in_pieces<true>(sound, frequency, harmonics, between_pieces, since_call);
}

// Divides every sample by the peak, so that the loudest become exactly 1 in magnitude (a
// silent sound, peak 0, stays as it is), and fades the last 220 samples out (all of them
// in a shorter sound), in one pass: the factor of fade position k is 1 - k/220, 1 at the
// first and 1/220 at the last, so the fade never reaches zero.
void normalise_and_fade(std::vector<float>& sound, float peak) {
    const int n = static_cast<int>(sound.size());
    const int fade_start = n - fade_length;
    const int body_end = fade_start < 0 ? 0 : fade_start;
    if (peak > 0.0f) {
        for (int j = 0; j < body_end; ++j) {
            sound[j] /= peak;
        }
    }
    for (int j = body_end; j < n; ++j) {
        const int k = j - fade_start;
        const float sample = peak > 0.0f ? sound[j] / peak : sound[j];
        sound[j] = sample * (1.0f - static_cast<float>(k) / static_cast<float>(fade_length));
    }
}

}  // namespace

std::vector<float> render_note(Note note, unsigned char height, float duration, int harmonics,
                               const BetweenPieces& between_pieces) {
    check_note(note);
    const auto n = static_cast<std::size_t>(sample_count(duration));
    std::vector<float> sound = huge_pages::empty_with_room<float>(n);
    sound.resize(n, 0.0f);
    const float peak = add_partials(sound, note_to_freq(note, height), harmonics, between_pieces);
    normalise_and_fade(sound, peak);
    return sound;
}

}  // namespace note_synthesis
