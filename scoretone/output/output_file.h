#pragma once

#include <string>

#include "output/descriptors.h"
#include "vocabulary/callbacks.h"

namespace scoretone {

// A file being written in place of the one at `path`, so that a failure never leaves a
// part of it there. A regular file, or a new one, is written beside its target (through a
// symbolic link, dangling or not, the file it names) as a temporary:
// unnamed where the file system allows (O_TMPFILE), else in a hidden folder of its own,
// ".NAME.XXXXXX/wav". It takes the old file's permission bits, or 0666 less the umask, and
// replaces the target only on commit(). Only the descriptor is ever written: no name in the
// target's folder is opened again. Any other kind of file (a device, a FIFO) is written
// directly. In a folder that every user may write, only a link or another kind of file of
// the running user's or of the folder's owner is followed or written directly; anyone
// else's is replaced as a regular file is. Failures throw FileError(write) for `path`.
class OutputFile {
public:
    // A FIFO with no reader is waited on; `interruption_point`, when given, is called every
    // 50 ms meanwhile, and what it throws ends the wait.
    explicit OutputFile(const std::string& path, const InterruptionPoint& interruption_point = {});
    ~OutputFile();  // an uncommitted temporary is closed, then removed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    int descriptor() const { return file_.get(); }
    // The hidden temporary and its folder while they exist, for a signal handler to
    // remove; else "".
    const std::string& temporary_name() const { return temporary_; }
    const std::string& private_folder() const { return private_folder_; }
    // Makes the complete file the one at the target; the descriptor is closed.
    void commit();

private:
    [[noreturn]] void fail(int error_number) const;
    void open_in_place(bool fifo, const InterruptionPoint& interruption_point);
    void make_private_folder();
    void remove_private_folder();

    std::string path_;       // as given, for messages
    std::string target_;     // the file replaced
    std::string private_folder_;  // the temporary's own folder, while there is one
    std::string temporary_;       // the temporary's name in it
    bool direct_ = false;
    Descriptor folder_;
    Descriptor file_;
};

}  // namespace scoretone
