// Preloaded into score2wav to make this file system behave as NFS does: no unnamed files
// (open with O_TMPFILE fails with EOPNOTSUPP), and a file unlinked while it is still open
// is renamed to ".nfs-open" in its folder instead, where it stays.
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstddef>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int descriptors_searched = 1024;

int open_unless_unnamed(const char* path, int flags, mode_t mode) {
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return static_cast<int>(syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}

bool is_open(const struct stat& file) {
    for (int descriptor = 0; descriptor < descriptors_searched; ++descriptor) {
        struct stat open_file {};
        if (fstat(descriptor, &open_file) == 0 && open_file.st_dev == file.st_dev &&
            open_file.st_ino == file.st_ino) {
            return true;
        }
    }
    return false;
}

mode_t mode_argument(int flags, va_list arguments) {
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
}

}  // namespace

// The build hides symbols by default; these must be seen to take the C library's place.
#define INTERPOSED __attribute__((visibility("default")))

extern "C" {

INTERPOSED int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = mode_argument(flags, arguments);
    va_end(arguments);
    return open_unless_unnamed(path, flags, mode);
}

INTERPOSED int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = mode_argument(flags, arguments);
    va_end(arguments);
    return open_unless_unnamed(path, flags, mode);
}

INTERPOSED int unlinkat(int folder, const char* name, int flags) {
    struct stat file {};
    if (flags == 0 && fstatat(folder, name, &file, AT_SYMLINK_NOFOLLOW) == 0 && is_open(file)) {
        // The new name in the same folder as `name`, built without allocating: signal
        // handlers unlink too.
        char kept[PATH_MAX];
        std::size_t folder_part = 0;
        for (std::size_t i = 0; name[i] != '\0' && i < sizeof kept; ++i) {
            kept[i] = name[i];
            folder_part = name[i] == '/' ? i + 1 : folder_part;
        }
        const char leaf[] = ".nfs-open";
        if (folder_part + sizeof leaf > sizeof kept) {
            errno = ENAMETOOLONG;
            return -1;
        }
        for (std::size_t i = 0; i < sizeof leaf; ++i) {
            kept[folder_part + i] = leaf[i];
        }
        return renameat(folder, name, folder, kept);
    }
    return static_cast<int>(syscall(SYS_unlinkat, folder, name, flags));
}

INTERPOSED int unlink(const char* path) {
    return unlinkat(AT_FDCWD, path, 0);
}

}  // extern "C"
