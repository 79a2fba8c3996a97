#pragma once

#include <string>
#include <vector>

namespace score2wav {

// Saves `sound` as a WAV file at `path` with save_audio; "-" is standard output. A regular
// file, or a new one, is written beside its place under a hidden temporary name and renamed
// onto it only once complete, so that a failure leaves the file that was there as it was;
// the new file keeps the old one's permission bits, or takes those of any new file. Any
// other kind of file, such as a device or a pipe, is written directly. Every failure to
// write throws "save_audio: failed to write \"PATH\"", PATH as given.
void save_sound(const std::string& path, const std::vector<float>& sound);

// Why the WAV file cannot go to standard output, told before any work: it is a terminal,
// or closed. Empty when it can.
std::string standard_output_refusal();

}  // namespace score2wav
