// Fuzzes create_note and append_note with any note value, any height, any duration bits
// and a bounded number of partials. Each call either renders exactly trunc(duration x
// 44100) samples or throws one of the documented errors: std::length_error when the
// duration gives no sample count, std::runtime_error "create_note: ..." for a note
// outside the twelve pitch classes. append_note gives the same, appended, or leaves the
// sound as it was.
//
// Input, missing bytes read as 0:
//   byte 0     note: 0 to 11 from its low four bits, or -1, 12, INT_MIN, INT_MAX (12 to 15)
//   byte 1     height
//   bytes 2-5  duration, the bits of a float, little-endian
//   byte 6     partials: the byte modulo 69, less 4 (-4 to 64); 254 and 255 stand for
//              INT_MIN and INT_MAX when the duration gives no samples
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include <scoretone/note.h>
#include <scoretone/tonewright.h>

namespace {

// Longer positive durations are folded below this, so that every run stays short.
constexpr float longest_duration = 0.01f;

void check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

// Whether a duration's product with the sample rate converts to a 32-bit sample count.
bool has_sample_count(float product) {
    return product > -1.0f && product < 2147483648.0f;
}

struct Arguments {
    Note note;
    unsigned char height;
    float duration;
    int harmonics;
};

Arguments decode(const std::uint8_t* data, std::size_t size) {
    std::uint8_t bytes[7] = {};
    if (size != 0) {
        std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
    }

    constexpr std::int32_t outside[4] = {-1, 12, INT_MIN, INT_MAX};
    const int selector = bytes[0] & 0x0F;
    const std::int32_t note = selector < 12 ? selector : outside[selector - 12];

    const std::uint32_t bits = static_cast<std::uint32_t>(bytes[2]) |
                               static_cast<std::uint32_t>(bytes[3]) << 8 |
                               static_cast<std::uint32_t>(bytes[4]) << 16 |
                               static_cast<std::uint32_t>(bytes[5]) << 24;
    float duration = 0.0f;
    std::memcpy(&duration, &bits, sizeof duration);
    // A duration too long for a 32-bit count fails at once and stays; NaN, infinities and
    // negatives stay as they are too.
    if (std::isfinite(duration) && duration > longest_duration &&
        duration * 44100.0f < 2147483648.0f) {
        duration = std::fmod(duration, longest_duration);
    }

    // The extreme counts only where nothing is summed: with samples, INT_MAX partials
    // would take hours.
    const float product = duration * 44100.0f;
    int harmonics = bytes[6] % 69 - 4;
    if (bytes[6] == 254 && !(product >= 1.0f)) {
        harmonics = INT_MIN;
    } else if (bytes[6] == 255 && !(product >= 1.0f)) {
        harmonics = INT_MAX;
    }
    return {static_cast<Note>(note), bytes[1], duration, harmonics};
}

// What a call gives: the sound, or the type of the exception and its message.
struct Outcome {
    std::vector<float> sound;
    const std::type_info* error = nullptr;
    std::string message;
};

template <class Call>
Outcome run(Call call) {
    Outcome outcome;
    try {
        call(outcome.sound);
    } catch (const std::exception& error) {
        outcome.error = &typeid(error);
        outcome.message = error.what();
    }
    return outcome;
}

bool same_bits(const float* a, const float* b, std::size_t count) {
    return count == 0 || std::memcmp(a, b, count * sizeof(float)) == 0;
}

void check_error(const Outcome& outcome, bool valid_note, bool valid_count) {
    if (*outcome.error == typeid(std::length_error)) {
        check(!valid_count, "a length error only for a duration without a sample count");
    } else if (*outcome.error == typeid(std::runtime_error)) {
        check(!valid_note, "a runtime error only for a note outside 0 to 11");
        check(outcome.message.rfind("create_note: ", 0) == 0 &&
                  outcome.message.find('\n') == std::string::npos,
              "the note error is one line beginning \"create_note: \"");
    } else {
        check(false, "an error that is neither std::length_error nor std::runtime_error");
    }
}

void check_sound(const std::vector<float>& sound, float product, int harmonics) {
    check(sound.size() == static_cast<std::size_t>(static_cast<int>(product)),
          "the sound holds trunc(duration x 44100) samples");
    bool audible = false;
    for (const float sample : sound) {
        check(harmonics > 0 || sample == 0.0f, "without partials every sample is 0");
        audible = audible || (std::isfinite(sample) && sample != 0.0f);
    }
    // Partials sum to finite values or NaN, never to infinity, so the peak was above 0
    // exactly when a finite sample is not 0. Then it divided every sample.
    if (audible) {
        for (const float sample : sound) {
            check(!std::isfinite(sample) || std::fabs(sample) <= 1.0f,
                  "normalised samples lie within [-1, 1]");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Arguments args = decode(data, size);
    const auto note_value = static_cast<std::int32_t>(args.note);
    const bool valid_note = note_value >= 0 && note_value <= 11;
    const float product = args.duration * 44100.0f;
    const bool valid_count = has_sample_count(product);

    const Outcome created = run([&](std::vector<float>& sound) {
        sound = create_note(args.note, args.height, args.duration, args.harmonics);
    });
    if (created.error != nullptr) {
        check(!valid_note || !valid_count, "an error only for a bad note or duration");
        check_error(created, valid_note, valid_count);
    } else {
        check(valid_note && valid_count, "a bad note or duration is refused");
        check_sound(created.sound, product, args.harmonics);
    }

    const std::vector<float> earlier = {0.25f, -0.5f};
    const Outcome appended = run([&](std::vector<float>& sound) {
        sound = earlier;
        append_note(sound, args.note, args.height, args.duration, args.harmonics);
    });
    check((appended.error == nullptr) == (created.error == nullptr) &&
              (appended.error == nullptr || *appended.error == *created.error),
          "append_note fails exactly as create_note does");
    if (appended.error != nullptr) {
        check(appended.sound.size() == earlier.size() &&
                  same_bits(appended.sound.data(), earlier.data(), earlier.size()),
              "a failed append_note leaves the sound as it was");
    } else {
        check(appended.sound.size() == earlier.size() + created.sound.size() &&
                  same_bits(appended.sound.data(), earlier.data(), earlier.size()) &&
                  same_bits(appended.sound.data() + earlier.size(), created.sound.data(),
                            created.sound.size()),
              "append_note adds the rendered note after the earlier samples");
    }
    return 0;
}
