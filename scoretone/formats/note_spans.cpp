#include "formats/note_spans.h"

#include "formats/pitches.h"
#include "rules/score_length.h"

namespace scoretone {

std::vector<NoteSpan> spans_of(const Score& score, const RenderSettings& settings) {
    std::vector<NoteSpan> spans(score.notes.size());
    std::uint64_t start = 0;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const Note note = score.notes[i];
        const std::int32_t height = score.heights[i];
        const std::uint64_t end = start + static_cast<std::uint64_t>(*note_length(score, i, settings));
        spans[i] = {i,
                    i < score.lines.size() ? score.lines[i] : 0,
                    note,
                    sharp_name(note),
                    height,
                    midi_key(note, height),
                    frequency_of(note, height),
                    start,
                    end,
                    static_cast<double>(start) / sample_rate,
                    static_cast<double>(end) / sample_rate};
        start = end;
    }
    return spans;
}

}  // namespace scoretone
