#pragma once

#include <cstdint>

#include "output/byte_sink.h"
#include "rendering/note_lengths.h"
#include "rendering/render.h"

namespace scoretone {

// Writes the WAV file of `score` to `sink`, the very bytes that save_audio writes of
// render(score, settings, 1): the header, for score_length samples, then the samples in file
// order. Each distinct (note, height, duration) is rendered once with create_note on up to
// `jobs` threads (at least 1; the calling thread counts, and with 1 it renders them all),
// started once for the render; the rendering thread converts it to 16-bit samples and frees
// its float samples at once. A 16-bit rendering is held until its last use in the score, and
// renderings are written from where they are, in large batches. So the memory held is
// bounded by the score's distinct notes, not by its length (stream_wav_memory).
// Throws std::length_error, before the sink is told anything, for a score longer than a WAV
// file holds. An error of a note is that of the first failing note in file order, whatever
// the job count; the bytes before it may have been written. The sink's errors pass through.
void stream_wav(const Score& score, const RenderSettings& settings, unsigned jobs, ByteSink& sink,
                const NotesRendered& notes_rendered = {},
                const InterruptionPoint& interruption_point = {});
// The same with the score's note lengths worked out already.
void stream_wav(const Score& score, const RenderSettings& settings, const NoteLengths& lengths,
                unsigned jobs, ByteSink& sink, const NotesRendered& notes_rendered,
                const InterruptionPoint& interruption_point);

// An upper bound of the bytes of memory that stream_wav(score, settings, jobs, ...) holds at
// once: its lists of the distinct notes, the 16-bit renderings kept until their last use,
// the window of renderings in flight, the float samples of each thread's note at hand and
// the batch being written. The score itself, and a MemorySink's file (wav_file_size), come
// on top.
std::uint64_t stream_wav_memory(const Score& score, const RenderSettings& settings,
                                unsigned jobs);
std::uint64_t stream_wav_memory(const Score& score, const NoteLengths& lengths, int harmonics,
                                unsigned jobs);

}  // namespace scoretone
