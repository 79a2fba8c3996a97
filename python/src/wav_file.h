#pragma once

#include <string>
#include <vector>

#include <road/render.h>
#include <road/score.h>

namespace scoretone_python {

// Both write into the file at `path`, which is replaced only once the new one is complete,
// as score2wav replaces its output (road::OutputFile): a failure, such as a full disk, or an
// interruption leaves an existing file as it was. A failure to write is a road::FileError
// for `path` in save_audio's words. Neither needs the GIL.

// Writes `sound` as save_audio writes it.
void save_wav(const std::string& path, const std::vector<float>& sound);

// Writes the WAV file of `score` as it renders (road::stream_wav on up to `jobs` threads),
// the very bytes that save_audio writes of its sound. What `interruption_point` throws
// stops it and passes through.
void stream_wav_file(const std::string& path, const road::Score& score,
                     const road::RenderSettings& settings, unsigned jobs,
                     const road::InterruptionPoint& interruption_point);

}  // namespace scoretone_python
