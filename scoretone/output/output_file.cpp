#include "output/output_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <scoretone/errors.h>

namespace scoretone {

namespace {

// The longest start of the target's name kept in a hidden name, within the 255 bytes of
// a file name.
constexpr std::size_t name_kept = 240;

// The temporary's own name, within its private folder.
constexpr const char* temporary_leaf = "wav";

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string hidden_name(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
    return target.substr(0, name) + "." + target.substr(name, name_kept) + ".XXXXXX";
}

// Whether the file at `path`, a link or anything else, may be used as it is (a link
// followed, a FIFO or a device opened): in a folder that every user may write, only one of
// the running user's or of the folder's owner, as the kernel rules for links and FIFOs in
// such folders; anyone's elsewhere.
bool may_use(const std::string& path) {
    struct stat folder {};
    struct stat own {};
    if (stat(folder_of(path).c_str(), &folder) != 0 || lstat(path.c_str(), &own) != 0) {
        return false;
    }
    return !(folder.st_mode & S_IWOTH) || own.st_uid == geteuid() || own.st_uid == folder.st_uid;
}

// The file that `path` finally names, following symbolic links even where the last one
// names nothing yet; `path` itself when it is no link, and a link that may not be followed
// is itself the file replaced.
std::string final_target(const std::string& path) {
    std::string target = path;
    for (int hops = 0; hops < 40; ++hops) {
        std::vector<char> link(PATH_MAX + 1);
        const ssize_t length = readlink(target.c_str(), link.data(), PATH_MAX);
        if (length <= 0 || !may_use(target)) {
            return target;
        }
        const std::string next(link.data(), static_cast<std::size_t>(length));
        target = next.front() == '/' ? next : folder_of(target) + "/" + next;
    }
    return target;
}

// The mode a new file is created with; the kernel takes the umask (or a default ACL) off.
constexpr mode_t new_file_mode = 0666;

}  // namespace

// The temporary's name lives in a folder of its own, made for it and open to nobody
// else, and is only ever used through that folder's descriptor: in a folder that others
// may write, they can neither swap the file for a link nor put one in its place.
void OutputFile::make_private_folder() {
    std::string folder = hidden_name(target_);
    if (mkdtemp(folder.data()) == nullptr) {
        fail(errno);
    }
    private_folder_ = folder;
    folder_ = Descriptor(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder_.get() < 0) {
        fail(errno);
    }
    temporary_ = folder + "/" + temporary_leaf;
}

OutputFile::OutputFile(const std::string& path, const InterruptionPoint& interruption_point)
    : path_(path), target_(final_target(path)) {
    struct stat status {};
    const bool exists = stat(target_.c_str(), &status) == 0;
    if (exists && !S_ISREG(status.st_mode) && may_use(target_)) {
        direct_ = true;
        open_in_place(S_ISFIFO(status.st_mode), interruption_point);
        return;
    }
    // The temporary is created as a new file would be, so that it takes the umask without
    // the process's umask ever being read or set; an old regular file's permission bits are
    // then given to it. A file that may not be used in place is replaced as a new one.
#ifdef O_TMPFILE
    file_ = Descriptor(
        open(folder_of(target_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, new_file_mode));
#endif
    if (file_.get() < 0) {
        make_private_folder();
        file_ = Descriptor(openat(folder_.get(), temporary_leaf,
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                  new_file_mode));
        if (file_.get() < 0) {
            fail(errno);
        }
    }
    if (exists && S_ISREG(status.st_mode) && fchmod(file_.get(), status.st_mode & 07777) != 0) {
        fail(errno);
    }
}

// A FIFO's open waits for a reader. Given an interruption point, the wait is a non-blocking
// open tried again every wake_interval_ms, the point called in between, so that a caller whose
// signals are held can still act on them; else one blocking open, which a signal ends.
void OutputFile::open_in_place(bool fifo, const InterruptionPoint& interruption_point) {
    const int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY;
    if (!interruption_point) {
        file_ = Descriptor(open(target_.c_str(), flags));
    } else {
        for (;;) {
            file_ = Descriptor(open(target_.c_str(), flags | O_NONBLOCK));
            if (file_.get() >= 0 || !fifo || errno != ENXIO) {
                break;
            }
            interruption_point();
            poll(nullptr, 0, wake_interval_ms);
        }
        // The descriptor is written as a blocking one, as the plain open gives it.
        if (file_.get() >= 0 &&
            fcntl(file_.get(), F_SETFL, fcntl(file_.get(), F_GETFL) & ~O_NONBLOCK) != 0) {
            fail(errno);
        }
    }
    if (file_.get() < 0) {
        fail(errno);
    }
}

OutputFile::~OutputFile() {
    remove_private_folder();
}

// The file is closed before its name goes: a file system that keeps an open file's data
// under a name of its own once unlinked (NFS, FUSE) would else leave it in the folder, and
// the folder with it.
void OutputFile::remove_private_folder() {
    file_ = Descriptor();
    if (!private_folder_.empty()) {
        unlinkat(folder_.get(), temporary_leaf, 0);
        rmdir(private_folder_.c_str());
        private_folder_.clear();
        temporary_.clear();
    }
}

void OutputFile::commit() {
    if (direct_) {
        return;
    }
    if (private_folder_.empty()) {
        // The unnamed file gets its name in a folder of its own, then takes the target's.
        make_private_folder();
        if (linkat(AT_FDCWD, path_of_descriptor(file_.get()).c_str(), folder_.get(),
                   temporary_leaf, AT_SYMLINK_FOLLOW) != 0) {
            fail(errno);
        }
    }
    // Closed first: a file system may report a failed write only here, and the temporary's
    // name then goes in the same order as on any failure.
    if (close(file_.release()) != 0 && errno != EINTR) {
        fail(errno);
    }
    if (renameat(folder_.get(), temporary_leaf, AT_FDCWD, target_.c_str()) != 0) {
        fail(errno);
    }
    remove_private_folder();
}

void OutputFile::fail(int error_number) const {
    throw FileError(FileError::Action::write, path_, error_number);
}

}  // namespace scoretone
