// The public functions of a score's labels: where each note lies in its sound.

#include <scoretone/scoretone.h>

#include "formats/labels_csv.h"
#include "formats/note_spans.h"
#include "pipeline/plan_work.h"

namespace scoretone {

std::vector<NoteSpan> note_spans(const Score& score, const Settings& settings) {
    return spans_of(plan_of_borrowed(score, settings));
}

std::vector<NoteSpan> spans_of(const Plan& plan) {
    return spans_of(plan.score(), [&plan](std::size_t note) { return plan.note_samples(note); });
}

std::string labels_csv(const std::vector<NoteSpan>& spans) {
    return labels_of(spans);
}

}  // namespace scoretone
