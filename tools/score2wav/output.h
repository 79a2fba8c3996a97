#pragma once

#include <optional>
#include <string>
#include <vector>

#include "output/output_file.h"

namespace score2wav {

// Where the WAV file goes: standard output for "-" and for any path that names the very
// file standard output is open on (/dev/stdout, /proc/self/fd/1, the log it appends to);
// else the file at the path, replaced only once complete (scoretone::OutputFile).
class Destination {
public:
    explicit Destination(const std::string& path);

    bool is_standard_output() const { return !file_; }
    // How the summary names it: the path as given, or "standard output".
    std::string name() const;
    // The path as the command line gave it, for messages.
    const std::string& given_path() const { return path_; }
    int descriptor() const;

    // The plain road's way: save_audio writes the whole sound through the descriptor.
    void save(const std::vector<float>& sound);
    // Makes the written file the one at the path.
    void commit();

private:
    std::string path_;
    std::optional<scoretone::OutputFile> file_;
};

// True when `path` is "-" or names the file that standard output is open on.
bool is_standard_output(const std::string& path);

// Why the WAV file cannot go to standard output, told before any work: it is a terminal,
// or closed. Empty when it can.
std::string standard_output_refusal();

}  // namespace score2wav
