#pragma once

#include <functional>
#include <string>
#include <vector>

#include <scoretone/scoretone.h>

namespace scoretone_python {

// Both write into the file at `path`, which is replaced only once the new one is complete,
// as score2wav replaces its output: a failure, such as a full disk, or an interruption
// leaves an existing file as it was. A failure to write is a scoretone::FileError for
// `path` in save_audio's words. Neither needs the GIL.

// Writes `sound` as save_audio writes it.
void save_wav(const std::string& path, const std::vector<float>& sound);

// Writes the WAV file of `score` as it renders, the very bytes that save_audio writes of
// its sound. What `interruption_point` throws stops it and passes through.
void stream_wav_file(const std::string& path, const scoretone::Score& score,
                     const scoretone::Settings& settings,
                     const std::function<void()>& interruption_point);

}  // namespace scoretone_python
