// The public functions of a score's labels: where each note lies in its sound.

#include <scoretone/scoretone.h>

#include "formats/labels_csv.h"
#include "formats/note_spans.h"
#include "pipeline/pipeline.h"
#include "rules/checks.h"

namespace scoretone {

std::vector<NoteSpan> note_spans(const Score& score, const Settings& settings) {
    const Job job = job_of(settings);
    check_score(score);
    checked_length(score, job.render);
    return spans_of(score, job.render);
}

std::string labels_csv(const std::vector<NoteSpan>& spans) {
    return labels_of(spans);
}

}  // namespace scoretone
