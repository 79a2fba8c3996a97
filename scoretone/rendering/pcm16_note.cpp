#include "rendering/pcm16_note.h"

#include <scoretone/tonewright.h>

#include "output/pcm16.h"

namespace scoretone {

std::vector<unsigned char> render_pcm16(const NoteRequest& note) {
    const std::vector<float> samples =
        create_note(note.note, note.height, note.seconds, note.harmonics);
    std::vector<unsigned char> bytes(samples.size() * 2);
    to_pcm16_bytes(samples.data(), samples.size(), bytes.data());
    return bytes;
}

}  // namespace scoretone
