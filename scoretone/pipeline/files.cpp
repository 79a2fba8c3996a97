// The public functions of the library that write files: a WAV file replaced only once
// complete, and a tool's whole conversion.

#include <scoretone/process.h>

#include <iterator>
#include <new>
#include <string>

#include "output/destination.h"
#include "output/output_file.h"
#include "output/wav_output.h"
#include "pipeline/own_score.h"
#include "pipeline/plan_work.h"
#include "vocabulary/ending_signals.h"

namespace scoretone {

namespace {

void stream_to_destination(const Plan& plan, Destination& destination, const Hooks& hooks) {
    FileSink sink(destination.descriptor(), destination.name(), hooks.interruption_point);
    stream_plan(plan, sink, hooks);
    destination.commit();
}

}  // namespace

OutOfMemory::OutOfMemory(std::uint64_t samples, std::uint64_t bytes) {
    constexpr std::uint64_t mebibyte = 1 << 20;
    message_ = "out of memory: the score's " + std::to_string(samples) + " samples need " +
               std::to_string((bytes + mebibyte - 1) / mebibyte) + " MiB to be rendered";
}

OutOfMemory::~OutOfMemory() = default;

const char* OutOfMemory::what() const noexcept {
    return message_.c_str();
}

void Plan::write_wav(const std::string& path, const Hooks& hooks) const {
    tell_checked(*this, hooks);
    Destination destination(path, {}, hooks.interruption_point);
    stream_to_destination(*this, destination, hooks);
}

void write_wav(const Score& score, const Settings& settings, const std::string& path,
               const Hooks& hooks) {
    plan_of_borrowed(score, settings).write_wav(path, hooks);
}

void save_sound(const std::vector<float>& sound, const std::string& path) {
    OutputFile file(path);
    FileSink sink(file.descriptor(), path);
    write_sound(sink, sound);
    file.commit();
}

std::vector<int> ending_signals() {
    return {std::begin(ending_signal_numbers), std::end(ending_signal_numbers)};
}

std::string standard_output_refusal(const std::string& wav_path) {
    return is_standard_output(wav_path) ? standard_output_refusal() : "";
}

Conversion score2wav(const std::string& score_path, const std::string& wav_path,
                     const Settings& settings, const Hooks& hooks,
                     const TemporaryFiles& temporary_files) {
    const Settings checked = checked_settings(settings);
    refuse_own_score_as_output(score_path, wav_path);
    const ScoreSource source = source_of(score_path);
    const Plan plan = prepare_checked(source.read(), checked);
    tell_checked(plan, hooks);
    Destination destination(wav_path, temporary_files, hooks.interruption_point);
    try {
        stream_to_destination(plan, destination, hooks);
    } catch (const std::bad_alloc&) {
        throw OutOfMemory(plan.samples(), stream_memory(plan));
    }
    return {plan.score().notes.size(), plan.samples(), destination.is_standard_output(),
            destination.name(),          source.name(),  plan.score().warnings};
}

}  // namespace scoretone
