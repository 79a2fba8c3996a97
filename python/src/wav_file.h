#pragma once

#include <string>
#include <vector>

#include <scoretone/scoretone.h>

namespace scoretone_python {

// Writes into the file at `path`, which is replaced only once the new one is complete,
// as score2wav replaces its output: a failure, such as a full disk, or an interruption
// leaves an existing file as it was. A failure to write is a scoretone::FileError for
// `path` in save_audio's words, with the system's reason. Writes `sound` as save_audio
// writes it. Needs no GIL.
void save_wav(const std::string& path, const std::vector<float>& sound);

}  // namespace scoretone_python
