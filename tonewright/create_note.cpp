#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "pitch.h"
#include "tonewright.h"

namespace {

constexpr float sample_rate = 44100.0f;
constexpr float two_pi = 6.2831855f;
constexpr int fade_length = 220;

void check_note(Note note) {
    const auto value = static_cast<std::int32_t>(note);
    if (value < 0 || value > 11) {
        throw std::runtime_error("create_note: note value " + std::to_string(value) +
                                 " is not a pitch class (0 to 11)");
    }
}

// The product is truncated toward zero. A product of -1 or less, NaN, or one that no
// 32-bit count can hold is refused before the conversion, which would be undefined.
int sample_count(float duration) {
    const float product = duration * sample_rate;
    if (!(product > -1.0f) || product >= 2147483648.0f) {
        throw std::length_error("create_note: duration gives no valid sample count");
    }
    return static_cast<int>(product);
}

// Partial h at h times the fundamental with amplitude 1/h; its phase starts at 0 and is
// computed afresh from the sample index, so no error accumulates along the note.
void add_partials(std::vector<float>& sound, float frequency, int harmonics) {
    const int n = static_cast<int>(sound.size());
    // Counting k from 0 keeps h = k + 1 within int even when harmonics is INT_MAX.
    for (int k = 0; k < harmonics; ++k) {
        const int h = k + 1;
        const float partial_frequency = frequency * static_cast<float>(h);
        const float amplitude = 1.0f / static_cast<float>(h);
        const float angular = two_pi * partial_frequency;
        for (int i = 0; i < n; ++i) {
            const float phase = (angular * static_cast<float>(i)) / sample_rate;
            sound[i] = amplitude * std::sin(phase) + sound[i];
        }
    }
}

// A NaN magnitude never becomes the peak; a silent sound stays as it is.
void normalise(std::vector<float>& sound) {
    float peak = 0.0f;
    for (const float sample : sound) {
        const float magnitude = std::fabs(sample);
        if (peak < magnitude) {
            peak = magnitude;
        }
    }
    if (peak > 0.0f) {
        for (float& sample : sound) {
            sample /= peak;
        }
    }
}

// Linear fade over the last 220 samples (all of them in a shorter sound). The first
// factor of a full fade is 1 and the last is 1/220: the fade never reaches zero.
void fade_out(std::vector<float>& sound) {
    const int n = static_cast<int>(sound.size());
    const int fade_start = n - fade_length;
    for (int j = fade_start < 0 ? 0 : fade_start; j < n; ++j) {
        const int k = j - fade_start;
        sound[j] *= 1.0f - static_cast<float>(k) / static_cast<float>(fade_length);
    }
}

}  // namespace

std::vector<float> create_note(Note note, unsigned char height, float duration, int harmonics) {
    check_note(note);
    std::vector<float> sound(static_cast<std::size_t>(sample_count(duration)), 0.0f);
    add_partials(sound, note_to_freq(note, height), harmonics);
    normalise(sound);
    fade_out(sound);
    return sound;
}
