#pragma once

#include <functional>
#include <optional>
#include <string>

#include "output/output_file.h"

namespace scoretone {

// Told the names and descriptor of a hidden temporary, once it exists, and ("", "", -1) once
// it is gone.
using TemporaryFiles =
    std::function<void(const std::string& temporary, const std::string& folder, int descriptor)>;

// Where a WAV file goes: standard output for "-" and for any path that names the very file
// standard output is open on (/dev/stdout, /proc/self/fd/1, the log it appends to); else the
// file at the path, replaced only once complete (OutputFile). Where `told` is given, the
// ending signals are held while a temporary is made or renamed, so that a handler that
// removes the names it was told never misses one. A FIFO with no reader yet is waited for
// with `interruption_point` called meanwhile (and the held signals let act).
class Destination {
public:
    Destination(const std::string& path, TemporaryFiles told,
                const InterruptionPoint& interruption_point);

    bool is_standard_output() const { return !file_; }
    // How a summary and a message name it: the path as given, or "standard output".
    std::string name() const;
    int descriptor() const;
    // Makes the written file the one at the path.
    void commit();

private:
    std::string path_;
    TemporaryFiles told_;
    std::optional<OutputFile> file_;
};

// True when `path` is "-" or names the file that standard output is open on.
bool is_standard_output(const std::string& path);

// Why a WAV file cannot go to standard output: it is a terminal, or closed. "" when it can.
std::string standard_output_refusal();

}  // namespace scoretone
