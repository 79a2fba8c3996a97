/*
 * Lays the notes end to end on a sample timeline and gives each its names, pitch and bounds. The
 * running start is a whole number of samples, and seconds are derived from it afresh for each
 * note, so rounding does not build up.
 */
#include "formats/note_spans.h"

#include <wav_format.h>

#include "formats/pitches.h"

namespace scoretone {

std::vector<NoteSpan> spans_of(const Score& score,
                               const std::function<std::int32_t(std::size_t)>& samples_of) {
    std::vector<NoteSpan> spans(score.notes.size());
    std::uint64_t start = 0;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const Note note = score.notes[i];
        const std::int32_t height = score.heights[i];
        const std::uint64_t end = start + static_cast<std::uint64_t>(samples_of(i));
        spans[i] = {i,
                    i < score.lines.size() ? score.lines[i] : 0,
                    note,
                    sharp_name(note),
                    height,
                    midi_key(note, height),
                    frequency_of(note, height),
                    start,
                    end,
                    static_cast<double>(start) / wav_format::sample_rate,
                    static_cast<double>(end) / wav_format::sample_rate};
        // The end is exclusive, so it is also the next note's first sample.
        start = end;
    }
    return spans;
}

}  // namespace scoretone
