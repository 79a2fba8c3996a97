/*
 * Builds a Plan, which is a checked score with its settings and note lengths, then answers
 * questions about it or renders it. Every prepare overload and plan_of_borrowed end in plan_of,
 * which works out the lengths once and stores them in a Work. Renders, WAV size and memory figure
 * all read that Work, which a Plan holds as const. render and write_wav tell hooks.checked before
 * rendering, while stream_plan leaves that to its caller.
 */
#include "pipeline/plan_work.h"

#include <utility>

#include <wav_format.h>

#include "input/score_reader.h"
#include "rendering/parallel_render.h"
#include "rendering/stream_wav.h"
#include "rules/checks.h"

namespace scoretone {

namespace {

// A byte sink that hands each run to a caller's function.
class CallbackSink : public ByteSink {
public:
    explicit CallbackSink(const Sink& take) : take_(take) {}
    void write(const ByteRun* runs, std::size_t count) override {
        for (std::size_t i = 0; i < count; ++i) {
            take_(reinterpret_cast<const char*>(runs[i].data), runs[i].size);
        }
    }

private:
    // A reference, so the caller's function must outlive the sink; write_wav keeps the sink within
    // its own call.
    const Sink& take_;
};

// The plan of `score` under settings already checked, jobs 0 resolved.
Plan plan_of(std::shared_ptr<const Score> score, const CheckedSettings& checked) {
    auto work = std::make_shared<Plan::Work>();
    work->settings = checked.value();
    if (work->settings.jobs == 0) {
        work->settings.jobs = default_jobs();
    }
    work->render = {work->settings.unit, work->settings.harmonics};
    check_score(*score);
    auto lengths = std::make_shared<NoteLengths>(work_out_lengths(*score, work->render));
    // Must come before the total is used: a note without a length is stored as 0 samples, so
    // lengths of 100, none and 50 would add up to 150 as if the middle note were merely silent.
    if (lengths->first_without_length) {
        refuse_note_without_length(*score, *lengths->first_without_length);
    }
    check_wav_length(lengths->total);
    // With no silent note first_silent is empty, and the 0 passed for it goes with a count of 0.
    work->sound_warnings =
        sound_warnings(*score, lengths->silent, lengths->first_silent.value_or(0));
    // Moved in last, because the checks and warnings above still read through both pointers.
    work->score = std::move(score);
    work->lengths = std::move(lengths);
    return Plan(std::move(work));
}

}  // namespace

// The pointer is built from an empty owner, so destroying the plan never deletes the score.
Plan plan_of_borrowed(const Score& score, const Settings& settings) {
    // Shares no ownership: the caller keeps the score.
    return plan_of(std::shared_ptr<const Score>(std::shared_ptr<const Score>(), &score),
                   check(settings));
}

ScoreSource source_of(const std::string& path) {
    return path == "-" ? ScoreSource::standard_input() : ScoreSource::open(path);
}

void tell_checked(std::size_t notes, std::uint64_t samples, const Hooks& hooks) {
    if (hooks.checked) {
        hooks.checked(notes, samples);
    }
}

void tell_checked(const Plan& plan, const Hooks& hooks) {
    tell_checked(plan.score().notes.size(), plan.samples(), hooks);
}

void stream_plan(const Plan& plan, ByteSink& sink, const Hooks& hooks) {
    const Plan::Work& work = plan.work();
    stream_wav(*work.score, work.render, *work.lengths, work.settings.jobs, sink,
               hooks.notes_rendered, hooks.interruption_point);
}

std::uint64_t stream_memory(const Plan& plan) {
    const Plan::Work& work = plan.work();
    return stream_wav_memory(*work.score, *work.lengths, work.render.harmonics,
                             work.settings.jobs);
}

Plan::Plan(std::shared_ptr<const Work> work) : work_(std::move(work)) {}

const Score& Plan::score() const {
    return *work_->score;
}

const Settings& Plan::settings() const {
    return work_->settings;
}

std::uint64_t Plan::samples() const {
    return work_->lengths->total;
}

// `index` must be below the score's note count, as neither lookup checks it. For notes A, A, B the
// distinct numbers are 0, 0, 1, so index 2 reads the second distinct length.
std::int32_t Plan::note_samples(std::size_t index) const {
    return work_->lengths->of_note(index);
}

std::size_t Plan::distinct_notes() const {
    return work_->lengths->distinct.count();
}

std::uint64_t Plan::wav_size() const {
    return wav_format::wav_file_size(samples());
}

// Warnings about the sound come first, then those the score already carried, joined in a copy so
// that the plan stays as it was.
std::vector<Warning> Plan::warnings() const {
    std::vector<Warning> all = work_->sound_warnings;
    all.insert(all.end(), work_->score->warnings.begin(), work_->score->warnings.end());
    return all;
}

std::vector<float> Plan::render(const Hooks& hooks) const {
    tell_checked(*this, hooks);
    return render_score_in_parallel(*work_->score, work_->render, *work_->lengths,
                                    work_->settings.jobs, hooks.notes_rendered,
                                    hooks.interruption_point);
}

void Plan::write_wav(const Sink& sink, const Hooks& hooks) const {
    tell_checked(*this, hooks);
    CallbackSink callback(sink);
    stream_plan(*this, callback, hooks);
}

Plan prepare(Score score, const CheckedSettings& settings) {
    return plan_of(std::make_shared<const Score>(std::move(score)), settings);
}

Plan prepare_file(const std::string& path, const CheckedSettings& settings) {
    return prepare(source_of(path).read(), settings);
}

Plan prepare_text(std::string_view text, const CheckedSettings& settings) {
    return prepare(read_score_text(text), settings);
}

// The settings first, so that a setting's error is never hidden by the score's.
Plan prepare(Score score, const Settings& settings) {
    return prepare(std::move(score), check(settings));
}

// The argument check(settings) runs before the other overload's body, so refused settings end the
// call before the path is opened.
Plan prepare_file(const std::string& path, const Settings& settings) {
    return prepare_file(path, check(settings));
}

Plan prepare_text(std::string_view text, const Settings& settings) {
    return prepare_text(text, check(settings));
}

}  // namespace scoretone
