#include "signals.h"

#include <csignal>
#include <cstring>

#include <limits.h>
#include <unistd.h>

#include <scoretone/process.h>

namespace score2wav {

namespace {

// The temporary's path and its folder's, read by the handler: only written while the
// signals are held.
char temporary_path[PATH_MAX + 1];
char folder_path[PATH_MAX + 1];
int temporary_descriptor = -1;

// The temporary is closed before its name goes, as OutputFile does.
extern "C" void remove_and_end(int signal) {
    if (temporary_path[0] != '\0') {
        close(temporary_descriptor);
        unlink(temporary_path);
    }
    if (folder_path[0] != '\0') {
        rmdir(folder_path);
    }
    std::signal(signal, SIG_DFL);
    raise(signal);
}

sigset_t ending_set() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : scoretone::ending_signals()) {
        sigaddset(&set, signal);
    }
    return set;
}

void install_once() {
    static const bool installed = [] {
        struct sigaction action {};
        action.sa_handler = remove_and_end;
        action.sa_mask = ending_set();
        for (const int signal : scoretone::ending_signals()) {
            struct sigaction previous {};
            // A signal ignored by whoever started the program stays ignored.
            if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN) {
                sigaction(signal, &action, nullptr);
            }
        }
        return true;
    }();
    static_cast<void>(installed);
}

// A path too long to hold is not kept at all: a cut one could name another file.
template <std::size_t size>
void keep(char (&kept)[size], const std::string& path) {
    const std::size_t length = path.size() < size ? path.size() : 0;
    std::memcpy(kept, path.data(), length);
    kept[length] = '\0';
}

}  // namespace

void remove_on_signal(const std::string& temporary, const std::string& folder, int descriptor) {
    install_once();
    keep(temporary_path, temporary);
    keep(folder_path, folder);
    temporary_descriptor = descriptor;
}


}  // namespace score2wav
