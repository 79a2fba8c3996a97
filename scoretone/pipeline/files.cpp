// The public functions of the library that write files: a WAV file replaced only once
// complete, MIDI files, score text and labels, and a tool's whole conversion.

#include <scoretone/process.h>

#include <iterator>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "formats/labels_csv.h"
#include "formats/midi_writer.h"
#include "formats/score_text.h"
#include "output/destination.h"
#include "output/output_file.h"
#include "output/wav_output.h"
#include "pipeline/own_score.h"
#include "pipeline/midi_input.h"
#include "pipeline/plan_work.h"
#include "rules/checks.h"
#include "rules/score_length.h"
#include "vocabulary/ending_signals.h"

namespace scoretone {

namespace {

// The commit is reached only when the whole plan has streamed. An exception before it leaves a
// regular file at the path as it was, while bytes sent to standard output or a FIFO are already
// gone.
void stream_to_destination(const Plan& plan, Destination& destination, const Hooks& hooks) {
    FileSink sink(destination.descriptor(), destination.name(), hooks.interruption_point);
    stream_plan(plan, sink, hooks);
    destination.commit();
}

template <class Bytes>
void write_to(Destination& destination, const Bytes& bytes, const Hooks& hooks) {
    // As in stream_to_destination, a failed write skips the commit. `Bytes` needs only data() and
    // size() of one-byte elements, so a string and a vector of bytes both fit.
    FileSink sink(destination.descriptor(), destination.name(), hooks.interruption_point);
    const ByteRun run{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
    sink.write(&run, 1);
    destination.commit();
}

// `bytes` as the file at `path` ("-" or a name of standard output: standard output).
template <class Bytes>
void write_file(const std::string& path, const Bytes& bytes, const Hooks& hooks,
                const TemporaryFiles& temporary_files) {
    Destination destination(path, temporary_files, hooks.interruption_point);
    write_to(destination, bytes, hooks);
}

// Copies the characters byte for byte, with no change of encoding or line ends.
std::vector<unsigned char> text_bytes(const Score& score) {
    const std::string text = text_of(score);
    return {text.begin(), text.end()};
}

// The labels file of the plan's score, each note as long as the plan renders it.
std::string labels_of(const Plan& plan) {
    return labels_of(spans_of(plan));
}

}  // namespace

// The message is put together here, so that what() has nothing to allocate. The size is rounded up
// to whole MiB: 1 byte gives 1 MiB, and 1572864 bytes give 2.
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
    // Told before the destination is opened, so that a hook that throws leaves no temporary behind
    // and no FIFO waited for.
    tell_checked(*this, hooks);
    Destination destination(path, {}, hooks.interruption_point);
    stream_to_destination(*this, destination, hooks);
}

void write_wav(const Score& score, const Settings& settings, const std::string& path,
               const Hooks& hooks) {
    plan_of_borrowed(score, settings).write_wav(path, hooks);
}

// Goes to OutputFile directly and not through Destination, so "-" is here a file of that name and
// not standard output. With no interruption point, a FIFO without a reader blocks in its open.
void save_sound(const std::vector<float>& sound, const std::string& path) {
    OutputFile file(path);
    FileSink sink(file.descriptor(), path);
    write_sound(sink, sound);
    file.commit();
}

std::vector<int> ending_signals() {
    return {std::begin(ending_signal_numbers), std::end(ending_signal_numbers)};
}

// The descriptor's state matters only when the WAV file would go there; any other path gives "".
std::string standard_output_refusal(const std::string& wav_path) {
    return is_standard_output(wav_path) ? standard_output_refusal() : "";
}

MidiScore read_midi(const std::string& path, const MidiReading& reading) {
    const ScoreSource source = source_of(path);
    // The source's name goes along so that a ScoreError for unreadable MIDI can carry it.
    return read_midi_bytes(source.bytes(), reading, source.name());
}

void write_midi(const Score& score, const Settings& settings, const std::string& path) {
    check_score(score);
    // The bytes are complete before write_file opens anything, so a score or settings refused here
    // leave the path untouched.
    write_file(path, midi_bytes(score, check(settings).value().unit), {}, {});
}

void write_labels(const Score& score, const Settings& settings, const std::string& path) {
    write_file(path, labels_of(plan_of_borrowed(score, settings)), {}, {});
}

Conversion score2wav(const std::string& score_path, const std::string& wav_path,
                     const Settings& settings, const Hooks& hooks,
                     const TemporaryFiles& temporary_files, const Formats& formats) {
    return score2wav(score_path, wav_path, check(settings), hooks, temporary_files, formats);
}

Conversion score2wav(const std::string& score_path, const std::string& wav_path,
                     const CheckedSettings& settings, const Hooks& hooks,
                     const TemporaryFiles& temporary_files, const Formats& formats) {
    // A copy, because the MIDI file's own unit may replace the one in the settings below.
    CheckedSettings checked = settings;
    // A format given outright wins over the file name. By name alone, an output ending in ".txt"
    // is score text, and one with an unknown extension is a WAV file.
    const Format from = formats.from.value_or(score_format_of(score_path));
    const Format to = formats.to.value_or(output_format_of(wav_path));
    // Only formats.from can say this: score_format_of gives text or MIDI, whatever the name.
    if (from == Format::wav) {
        throw std::invalid_argument("a score is score text or a MIDI file, not a WAV file");
    }
    if (!formats.labels_path.empty() && to != Format::wav) {
        throw std::invalid_argument("labels are written beside a WAV file only");
    }
    // Both outputs are checked before any destination is opened, since a commit would replace the
    // score with what was made from it.
    refuse_own_score_as_output(score_path, wav_path);
    if (!formats.labels_path.empty()) {
        refuse_own_score_as_output(score_path, formats.labels_path);
    }
    const ScoreSource source = source_of(score_path);
    Score score;
    std::vector<std::string> midi_warnings;
    if (from == Format::midi) {
        MidiScore read = read_midi_bytes(source.bytes(), formats.midi, source.name());
        score = std::move(read.score);
        midi_warnings = std::move(read.warnings);
        // Has to come before the score is measured, planned or written as MIDI, as each of these
        // takes its settings from `checked`.
        if (formats.unit_from_midi) {
            checked.set_unit(read.unit, std::to_string(read.unit));
        }
    } else {
        score = source.read();
    }
    if (to != Format::wav) {
        // A MIDI file and score text hold any score: no note needs samples.
        check_score(score);
        // No plan is made on this path, so the length is worked out from the score alone, for the
        // hooks and the result.
        const std::uint64_t samples = score_length(score, {checked.value().unit, checked.value().harmonics});
        tell_checked(score.notes.size(), samples, hooks);
        Destination destination(wav_path, temporary_files, hooks.interruption_point);
        if (to == Format::midi) {
            write_to(destination, midi_bytes(score, checked.value().unit), hooks);
        } else {
            write_to(destination, text_bytes(score), hooks);
        }
        return {score.notes.size(), samples, destination.is_standard_output(),
                destination.name(), source.name(), score.warnings, midi_warnings};
    }
    // The score is moved into the plan; from here on its notes are read through plan.score().
    const Plan plan = prepare(std::move(score), checked);
    tell_checked(plan, hooks);
    Destination destination(wav_path, temporary_files, hooks.interruption_point);
    // Covers streaming and commit, not the planning above. The destination is still uncommitted
    // when streaming runs out of memory, so its temporary is removed as the exception leaves.
    try {
        stream_to_destination(plan, destination, hooks);
    } catch (const std::bad_alloc&) {
        throw OutOfMemory(plan.samples(), stream_memory(plan));
    }
    // Written after the WAV file is committed: a failure here leaves the new WAV file in place
    // without its labels.
    if (!formats.labels_path.empty()) {
        write_file(formats.labels_path, labels_of(plan), hooks, temporary_files);
    }
    // The plan's warnings and those from reading the MIDI file stay apart; the latter are empty
    // for score text.
    return {plan.score().notes.size(), plan.samples(), destination.is_standard_output(),
            destination.name(),          source.name(),  plan.warnings(),
            midi_warnings};
}

}  // namespace scoretone
