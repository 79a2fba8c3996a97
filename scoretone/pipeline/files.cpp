// The public functions of the library that write files: a WAV file replaced only once
// complete, and score2wav's whole conversion.

#include <scoretone/process.h>

#include <iterator>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "formats/labels_csv.h"
#include "formats/midi_writer.h"
#include "formats/note_spans.h"
#include "formats/score_text.h"
#include "output/destination.h"
#include "output/output_file.h"
#include "output/wav_output.h"
#include "pipeline/own_score.h"
#include "pipeline/pipeline.h"
#include "rules/checks.h"
#include "rules/score_length.h"
#include "vocabulary/ending_signals.h"

namespace scoretone {

namespace {

void stream_to_destination(const Score& score, const Job& job, Destination& destination,
                           const Hooks& hooks) {
    FileSink sink(destination.descriptor(), destination.name(), hooks.interruption_point);
    stream_to(score, job, sink, hooks);
    destination.commit();
}

template <class Bytes>
void write_to(Destination& destination, const Bytes& bytes, const Hooks& hooks) {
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

std::vector<unsigned char> text_bytes(const Score& score) {
    const std::string text = text_of(score);
    return {text.begin(), text.end()};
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

void write_wav(const Score& score, const Settings& settings, const std::string& path,
               const Hooks& hooks) {
    const Job job = job_of(settings);
    Destination destination(path, {}, hooks.interruption_point);
    stream_to_destination(score, job, destination, hooks);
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

MidiScore read_midi(const std::string& path, const MidiReading& reading) {
    const ScoreSource source = source_of(path);
    return read_midi_bytes(source.bytes(), reading, source.name());
}

void write_midi(const Score& score, const Settings& settings, const std::string& path) {
    check_score(score);
    write_file(path, midi_bytes(score, job_of(settings).render.unit), {}, {});
}

void write_labels(const Score& score, const Settings& settings, const std::string& path) {
    write_file(path, labels_csv(note_spans(score, settings)), {}, {});
}

Conversion score2wav(const std::string& score_path, const std::string& wav_path,
                     const Settings& settings, const Hooks& hooks,
                     const TemporaryFiles& temporary_files, const Formats& formats) {
    Job job = job_of(settings);
    const Format from = formats.from.value_or(score_format_of(score_path));
    const Format to = formats.to.value_or(output_format_of(wav_path));
    if (from == Format::wav) {
        throw std::invalid_argument("a score is score text or a MIDI file, not a WAV file");
    }
    if (!formats.labels_path.empty() && to != Format::wav) {
        throw std::invalid_argument("labels are written beside a WAV file only");
    }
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
        if (formats.unit_from_midi) {
            job.render.unit = read.unit;
        }
    } else {
        score = source.read();
    }
    // Only a sound needs every note to give samples; the other formats hold any score.
    const std::uint64_t samples =
        to == Format::wav ? checked_length(score, job.render) : score_length(score, job.render);
    if (hooks.checked) {
        hooks.checked(score.notes.size(), samples);
    }
    Destination destination(wav_path, temporary_files, hooks.interruption_point);
    if (to == Format::wav) {
        try {
            stream_to_destination(score, job, destination, hooks);
        } catch (const std::bad_alloc&) {
            throw OutOfMemory(samples, stream_memory(score, job));
        }
        if (!formats.labels_path.empty()) {
            write_file(formats.labels_path, labels_of(spans_of(score, job.render)), hooks,
                       temporary_files);
        }
    } else {
        const std::vector<unsigned char> bytes =
            to == Format::midi ? midi_bytes(score, job.render.unit) : text_bytes(score);
        write_to(destination, bytes, hooks);
    }
    return {score.notes.size(), samples, destination.is_standard_output(), destination.name(),
            source.name(), score.warnings, midi_warnings};
}

}  // namespace scoretone
