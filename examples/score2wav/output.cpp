#include "output.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include <fcntl.h>
#include <scoretone/tonewright.h>
#include <sys/stat.h>
#include <unistd.h>

#include "memory_file.h"

namespace score2wav {

namespace {

// The longest start of the target's name in a temporary name, which must stay within the
// 255 bytes of a file name.
constexpr std::size_t name_kept = 240;

std::runtime_error write_failure(const std::string& path) {
    return std::runtime_error("save_audio: failed to write \"" + path + "\"");
}

// save_audio to `file`, its failure told as one to write `path`.
void save_as(const std::string& file, const std::vector<float>& sound, const std::string& path) {
    try {
        save_audio(file, sound);
    } catch (const std::runtime_error&) {
        throw write_failure(path);
    }
}

void save_to_standard_output(const std::vector<float>& sound) {
    const MemoryFile file;
    save_as(file.path(), sound, "-");
    if (!copy_all(file.descriptor(), STDOUT_FILENO)) {
        throw write_failure("-");
    }
}

// The permission bits that a new file gets: 0666 less the umask.
mode_t new_file_mode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// A hidden file made beside `target`, in its folder, and removed again unless kept.
class TemporaryFile {
public:
    TemporaryFile(const std::string& target, const std::string& path) {
        const std::size_t slash = target.rfind('/');
        const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
        path_ = target.substr(0, name) + "." + target.substr(name, name_kept) + ".XXXXXX";
        descriptor_ = mkstemp(path_.data());
        if (descriptor_ < 0) {
            throw write_failure(path);
        }
    }
    ~TemporaryFile() {
        close(descriptor_);
        if (!kept_) {
            unlink(path_.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int descriptor() const { return descriptor_; }
    const std::string& path() const { return path_; }
    void keep() { kept_ = true; }

private:
    std::string path_;
    int descriptor_;
    bool kept_ = false;
};

// Writes the file complete under a temporary name, with its mode set, then renames it onto
// `target`, the file that `path` names. No fsync: rename over a file is what makes the
// replacement whole, and waiting for the disk would double the time of a long score.
void replace_atomically(const std::string& target, mode_t mode, const std::vector<float>& sound,
                        const std::string& path) {
    TemporaryFile file(target, path);
    if (fchmod(file.descriptor(), mode) != 0) {
        throw write_failure(path);
    }
    save_as(file.path(), sound, path);
    if (rename(file.path().c_str(), target.c_str()) != 0) {
        throw write_failure(path);
    }
    file.keep();
}

}  // namespace

void save_sound(const std::string& path, const std::vector<float>& sound) {
    // A write past a file-size limit then fails and is reported, instead of ending the
    // program half-way with its temporary file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    if (path == "-") {
        save_to_standard_output(sound);
        return;
    }
    // Through a symbolic link its target is replaced, and the link stays.
    std::string target = path;
    struct stat status {};
    if (lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
        const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr),
                                                                   &std::free);
        if (!resolved) {
            save_as(path, sound, path);  // a link to nothing: its target is made
            return;
        }
        target = resolved.get();
    }
    if (stat(target.c_str(), &status) != 0) {
        replace_atomically(target, new_file_mode(), sound, path);
    } else if (S_ISREG(status.st_mode)) {
        replace_atomically(target, status.st_mode & 07777, sound, path);
    } else {
        save_as(path, sound, path);
    }
}

std::string standard_output_refusal() {
    if (fcntl(STDOUT_FILENO, F_GETFD) < 0) {
        return "standard output is closed";
    }
    if (isatty(STDOUT_FILENO)) {
        return "will not write a WAV file to a terminal; redirect standard output or name a "
               "file";
    }
    return "";
}

}  // namespace score2wav
