#include <algorithm>
#include <vector>

#include <huge_pages.h>
#include "tonewright.h"

namespace {

// When the spare capacity of `sound` cannot hold `count` more samples, moves it into new
// storage with them and returns true. The new capacity is what a standard vector grows to,
// the larger of twice the size and the size needed, so appends stay amortised linear; it
// is one allocation, advised for huge pages before it is written. The old storage goes only
// after both copies, so `samples` may lie in `sound` itself, and a failed allocation
// leaves `sound` as it was. A combined length beyond what a vector holds is left to the
// vector itself, which refuses it with its own length error.
bool grow_and_append(std::vector<float>& sound, const float* samples, std::size_t count) {
    const std::size_t size = sound.size();
    if (count <= sound.capacity() - size || count > sound.max_size() - size) {
        return false;
    }
    const std::size_t capacity = std::min(size + std::max(size, count), sound.max_size());
    std::vector<float> grown = huge_pages::empty_with_room<float>(capacity);
    grown.insert(grown.end(), sound.begin(), sound.end());
    grown.insert(grown.end(), samples, samples + count);
    sound.swap(grown);
    return true;
}

}  // namespace

void append_note(std::vector<float>& sound, Note note, unsigned char height, float duration,
                 int harmonics) {
    const std::vector<float> rendered = create_note(note, height, duration, harmonics);
    if (!grow_and_append(sound, rendered.data(), rendered.size())) {
        sound.insert(sound.end(), rendered.begin(), rendered.end());
    }
}

void concatenate_sounds(std::vector<float>& sound, const std::vector<float>& other) {
    if (grow_and_append(sound, other.data(), other.size())) {
        return;
    }
    if (&other != &sound) {
        sound.insert(sound.end(), other.begin(), other.end());
        return;
    }
    // A range insert from the vector into itself is undefined: lengthen it first, then
    // copy the first half behind itself.
    const std::size_t size = sound.size();
    sound.resize(2 * size);
    std::copy_n(sound.begin(), size, sound.begin() + static_cast<std::ptrdiff_t>(size));
}
