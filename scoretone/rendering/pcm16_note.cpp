/*
 * Makes a note's float samples, then converts them into a byte buffer sized beforehand, so both
 * forms are in memory until the function returns.
 */
#include "rendering/pcm16_note.h"

#include <note_synthesis.h>
#include <wav_format.h>

namespace scoretone {

std::vector<unsigned char> render_pcm16(const NoteRequest& note,
                                        const std::function<void()>& between_pieces) {
    const std::vector<float> samples = synthesize(note, between_pieces);
    std::vector<unsigned char> bytes(samples.size() * wav_format::bytes_per_sample);
    wav_format::put_pcm16(samples.data(), samples.size(), bytes.data());
    return bytes;
}

}  // namespace scoretone
