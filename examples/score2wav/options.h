#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include <road/render.h>
#include <road/settings.h>

namespace score2wav {

// What the command line asks for: a conversion, the usage text or the version.
enum class Action { convert, help, version };

struct Options {
    Action action = Action::convert;
    std::string score_path;   // "-" reads standard input
    std::string output_path;  // "-" writes standard output
    road::RenderSettings render;
    unsigned jobs = 1;       // threads that render notes; 1 takes the plain road, note by note
    bool quiet = false;      // nothing printed on success
    bool progress = false;   // the progress line even when standard error is no terminal
};

// A command line that cannot be used; the message gives the reason. The settings' own
// errors (road::SettingError) are usage errors too.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The option that gives `setting`, such as "--unit".
std::string option_of(road::Setting setting);

// The usage text, several lines, each ended by a line feed.
std::string usage();

// Reads the arguments that follow the program name. --help anywhere among them asks for the
// usage text, else --version for the version; throws UsageError for anything it cannot use.
Options parse_options(const std::vector<std::string>& args);

}  // namespace score2wav
