#include <algorithm>
#include <vector>

#include "tonewright.h"

void append_note(std::vector<float>& sound, Note note, unsigned char height, float duration,
                 int harmonics) {
    const std::vector<float> rendered = create_note(note, height, duration, harmonics);
    sound.insert(sound.end(), rendered.begin(), rendered.end());
}

void concatenate_sounds(std::vector<float>& sound, const std::vector<float>& other) {
    if (&other != &sound) {
        sound.insert(sound.end(), other.begin(), other.end());
        return;
    }
    // A range insert from the vector into itself is undefined: grow first, then copy the
    // first half, which the growth has moved but not changed.
    const std::size_t size = sound.size();
    sound.resize(2 * size);
    std::copy_n(sound.begin(), size, sound.begin() + static_cast<std::ptrdiff_t>(size));
}
