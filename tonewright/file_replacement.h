#pragma once

// Writing a file so that a write cut short (a full disk, a file-size limit) never leaves a
// part of it in place of the old one.

#include <cerrno>
#include <cstddef>
#include <random>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The outcome of an attempt to write a file through a temporary beside it.
enum class Replacement { written, failed, not_possible };

// Writes all `size` bytes to `descriptor`; false, with errno set, when a write fails.
bool write_all(int descriptor, const unsigned char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Writes `data` to a new file beside `path` and renames it over `path` once it is
// complete and closed: the old file stays whole until then, and a failure removes the new
// one. The new file is created as any is, the umask applied by the kernel; one in place of
// an old file takes its permission bits. Not possible, so that the caller writes in place
// as before, for what a replacement would change: a path that is a symbolic link, names no
// regular file of the running user's with one name, or lies in a folder where no file can
// be created.
Replacement replace_file(const std::string& path, const unsigned char* data, std::size_t size) {
    struct stat old {};
    const bool exists = lstat(path.c_str(), &old) == 0;
    if (path.empty() || path.back() == '/' || (!exists && errno != ENOENT) ||
        (exists && (!S_ISREG(old.st_mode) || old.st_nlink != 1 || old.st_uid != geteuid()))) {
        return Replacement::not_possible;
    }
    const std::size_t slash = path.rfind('/');
    const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
    std::random_device random;
    std::string temporary;
    int file = -1;
    for (int attempt = 0; attempt < 100 && file < 0; ++attempt) {
        temporary = path.substr(0, name) + "." + path.substr(name, 200) + "." +
                    std::to_string(random()) + ".tmp";
        file = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (file < 0 && errno != EEXIST) {
            return Replacement::not_possible;
        }
    }
    if (file < 0) {
        return Replacement::not_possible;
    }
    bool written = (!exists || fchmod(file, old.st_mode & 07777) == 0) && write_all(file, data, size);
    written = close(file) == 0 && written;
    if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return Replacement::failed;
    }
    return Replacement::written;
}

}  // namespace
