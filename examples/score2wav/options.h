#pragma once

#include <optional>
#include <string>
#include <vector>

#include "render.h"
#include "settings.h"

namespace score2wav {

// What the command line asks for.
struct Options {
    std::string score_path;
    std::string output_path;
    road::RenderSettings render;
    unsigned jobs = 1;  // threads that render notes; 1 takes the plain road, note by note
};

// A command line that cannot be used; the message gives the reason.
// The settings' own errors are usage errors too.
class UsageError : public road::SettingError {
public:
    using road::SettingError::SettingError;
};

// The usage text, several lines, each ended by a line feed.
std::string usage();

// Reads the arguments that follow the program name. Returns no options when --help
// is among them; throws UsageError for anything else it cannot use.
std::optional<Options> parse_options(const std::vector<std::string>& args);

}  // namespace score2wav
