#include <road/output_file.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <road/errors.h>

namespace road {

namespace {

// The longest start of the target's name kept in a hidden name, within the 255 bytes of
// a file name.
constexpr std::size_t name_kept = 240;

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string hidden_name(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
    return target.substr(0, name) + "." + target.substr(name, name_kept) + ".XXXXXX";
}

// The file that `path` finally names, following symbolic links even where the last one
// names nothing yet; `path` itself when it is no link.
std::string final_target(const std::string& path) {
    std::string target = path;
    for (int hops = 0; hops < 40; ++hops) {
        std::vector<char> link(PATH_MAX + 1);
        const ssize_t length = readlink(target.c_str(), link.data(), PATH_MAX);
        if (length < 0) {
            return target;
        }
        const std::string next(link.data(), static_cast<std::size_t>(length));
        target = next.front() == '/' ? next : folder_of(target) + "/" + next;
    }
    return target;
}

mode_t new_file_mode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

OutputFile::OutputFile(const std::string& path) : path_(path), target_(final_target(path)) {
    struct stat status {};
    const bool exists = stat(target_.c_str(), &status) == 0;
    if (exists && !S_ISREG(status.st_mode)) {
        direct_ = true;
        file_ = Descriptor(open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
        if (file_.get() < 0) {
            fail(errno);
        }
        return;
    }
    const mode_t mode = exists ? status.st_mode & 07777 : new_file_mode();
#ifdef O_TMPFILE
    file_ = Descriptor(open(folder_of(target_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
#endif
    if (file_.get() < 0) {
        std::string name = hidden_name(target_);
        file_ = Descriptor(mkostemp(name.data(), O_CLOEXEC));
        if (file_.get() < 0) {
            fail(errno);
        }
        temporary_ = name;
    }
    if (fchmod(file_.get(), mode) != 0) {
        fail(errno);
    }
}

OutputFile::~OutputFile() {
    if (!temporary_.empty()) {
        unlink(temporary_.c_str());
    }
}

void OutputFile::commit() {
    if (direct_) {
        return;
    }
    if (temporary_.empty()) {
        // An unnamed file gets a hidden name of its own, which no one else can have made,
        // and is then renamed over the target.
        std::string name = hidden_name(target_);
        for (int attempt = 0; temporary_.empty(); ++attempt) {
            std::string candidate = name;
            const Descriptor placeholder(mkostemp(candidate.data(), O_CLOEXEC));
            if (placeholder.get() < 0) {
                fail(errno);
            }
            unlink(candidate.c_str());
            if (linkat(AT_FDCWD, path_of_descriptor(file_.get()).c_str(), AT_FDCWD,
                       candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                temporary_ = candidate;
            } else if (errno != EEXIST || attempt == 100) {
                fail(errno);
            }
        }
    }
    if (rename(temporary_.c_str(), target_.c_str()) != 0) {
        fail(errno);
    }
    temporary_.clear();
}

void OutputFile::fail(int error_number) const {
    throw FileError(FileError::Action::write, path_, error_number);
}

}  // namespace road
