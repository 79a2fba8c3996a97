/*
 * Turns settings into a checked job and hands a score with that job to the parallel renderer or
 * the WAV streamer. job_of comes first: the functions that take a Job pass its values on without
 * checking them again. MIDI bytes take their own path, parsed to events and then reduced to a
 * melody.
 */
#include "pipeline/pipeline.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "formats/midi_events.h"
#include "formats/midi_melody.h"
#include "rendering/parallel_render.h"
#include "rendering/stream_wav.h"

namespace scoretone {

Job job_of(const Settings& settings) {
    Job job;
    job.render.unit = checked_unit(settings.unit, std::to_string(settings.unit));
    job.render.harmonics =
        checked_harmonics(settings.harmonics, std::to_string(settings.harmonics));
    // Zero means the default count and is not passed to checked_jobs; 4 is checked as 4.
    job.jobs = settings.jobs == 0 ? default_jobs()
                                  : checked_jobs(settings.jobs, std::to_string(settings.jobs));
    return job;
}

ScoreSource source_of(const std::string& path) {
    return path == "-" ? ScoreSource::standard_input() : ScoreSource::open(path);
}

MidiScore read_midi_bytes(std::string_view bytes, const MidiReading& reading,
                          const std::string& name) {
    MidiFile file;
    try {
        file = parse_midi_events(bytes);
    } catch (const std::runtime_error& error) {
        // The parser is given bytes alone, so its error gains `name` here, and no line. Errors of
        // melody_of lie outside the try and pass through unchanged.
        throw ScoreError(error.what(), name, std::nullopt);
    }
    return melody_of(std::move(file), reading, name);
}

std::vector<float> render_sound(const Score& score, const Job& job, const Hooks& hooks) {
    return render_score_in_parallel(score, job.render, job.jobs, hooks.notes_rendered,
                                    hooks.interruption_point);
}

void stream_to(const Score& score, const Job& job, ByteSink& sink, const Hooks& hooks) {
    stream_wav(score, job.render, job.jobs, sink, hooks.notes_rendered, hooks.interruption_point);
}

std::uint64_t stream_memory(const Score& score, const Job& job) {
    return stream_wav_memory(score, job.render, job.jobs);
}

}  // namespace scoretone
