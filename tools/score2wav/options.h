#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <scoretone/process.h>

namespace score2wav {

// What the command line asks for: a conversion, the usage text or the version.
enum class Action { convert, help, version };

struct Options {
    Action action = Action::convert;
    std::string score_path;   // "-" reads standard input
    std::string output_path;  // "-" writes standard output
    scoretone::CheckedSettings settings;  // jobs 0 until given: the library's one per core
    scoretone::Formats formats;    // a MIDI score's own unit unless --unit is given
    bool quiet = false;      // nothing printed on success
    bool progress = false;   // the progress line even when standard error is no terminal

    // The format OUT gets: the one --to gives, else the one its name tells.
    scoretone::Format output_format() const {
        return formats.to.value_or(scoretone::output_format_of(output_path));
    }
};

// A command line that cannot be used; the message gives the reason, and the hint, when
// there is one, a way out. The settings' own errors (scoretone::SettingError) are usage
// errors too.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string& reason, std::string hint = "")
        : std::runtime_error(reason), hint_(std::move(hint)) {}
    // A line ended by a line feed, or empty.
    const std::string& hint() const { return hint_; }

private:
    std::string hint_;
};

// The line printed after the reason of a usage error, with its line feed.
constexpr const char* try_help = "Try 'score2wav --help'.\n";

// The option that gives `setting`, such as "--unit".
std::string option_of(scoretone::Setting setting);

// The usage text, several lines, each ended by a line feed.
std::string usage();

// Reads the arguments that follow the program name, as GNU tools do: "--unit=0.5" or
// "--unit 0.5", "-j4" or "-j 4", short switches together ("-qj4"), a long option cut to
// any start that only it has ("--un=0.5", "--prog"), "--" before arguments that are paths
// whatever they begin with, and "-" alone as a path. --help (-h) anywhere
// asks for the usage text, else --version for the version, whatever else is wrong;
// otherwise the first problem in order is thrown, as UsageError or scoretone::SettingError.
Options parse_options(const std::vector<std::string>& args);

}  // namespace score2wav
