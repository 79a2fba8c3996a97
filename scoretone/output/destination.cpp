/*
 * Chooses between standard output and a replaced file once, in the constructor; an empty file_
 * records the first choice, and the other methods go by it. With told_ given, the ending signals
 * are blocked around each change to the temporary, together with the call that reports it.
 */
#include "output/destination.h"

#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "output/signals_held.h"

namespace scoretone {

namespace {

bool same_file(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

}  // namespace

bool is_standard_output(const std::string& path) {
    if (path == "-") {
        return true;
    }
    struct stat output {};
    struct stat named {};
    // A path that names nothing yet fails stat, so it counts as an ordinary file still to be made.
    return fstat(STDOUT_FILENO, &output) == 0 && stat(path.c_str(), &named) == 0 &&
           same_file(output, named);
}

Destination::Destination(const std::string& path, TemporaryFiles told,
                         const InterruptionPoint& interruption_point)
    : path_(path), told_(std::move(told)) {
    if (scoretone::is_standard_output(path)) {
        return;
    }
    if (!told_) {
        file_.emplace(path, interruption_point);
        return;
    }
    // Lives to the end of the constructor, so a signal that comes while the temporary is made acts
    // only after told_ has its names.
    const SignalsHeld held;
    file_.emplace(path, [&interruption_point] {
        act_on_held_signals();
        if (interruption_point) {
            interruption_point();
        }
    });
    told_(file_->temporary_name(), file_->private_folder(), file_->descriptor());
}

std::string Destination::name() const {
    return file_ ? path_ : "standard output";
}

int Destination::descriptor() const {
    return file_ ? file_->descriptor() : STDOUT_FILENO;
}

void Destination::commit() {
    if (!file_) {
        return;
    }
    if (!told_) {
        file_->commit();
        return;
    }
    // An unnamed temporary gets a folder and a name within this commit without told_ hearing of
    // them, so the hold has to span it.
    const SignalsHeld held;
    file_->commit();
    told_("", "", -1);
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

}  // namespace scoretone
