#pragma once

#include <string>
#include <vector>

namespace scoretone_python {

// Writes `sound` as save_audio does into the file at `path`, which is replaced only once the
// new one is complete, as score2wav replaces its output (road::OutputFile): a failure, such
// as a full disk, leaves an existing file as it was. A failure is a road::FileError for
// `path` in save_audio's words. Needs no GIL.
void save_wav(const std::string& path, const std::vector<float>& sound);

}  // namespace scoretone_python
