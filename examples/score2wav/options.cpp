/*
 * Turns the command line into Options and builds the usage text. Parsing first looks for a request
 * for help or the version, then walks the arguments once, passing setting values to the road
 * library's parsers and collecting the rest as paths. The paths are counted only after that walk,
 * so an unknown option is reported before a missing path.
 */
#include "options.h"

#include <algorithm>
#include <cstddef>
#include <sstream>

#include <road/road.h>

namespace score2wav {

namespace {

// The argument after the option at `index`, which moves on to it.
const std::string& option_value(const std::vector<std::string>& args, std::size_t& index) {
    // Only the end of the arguments counts as a missing value: in "--jobs --quiet" the text
    // "--quiet" is taken as the value and goes to the parser.
    if (index + 1 == args.size()) {
        throw UsageError(args[index] + " needs a value");
    }
    return args[++index];
}

}  // namespace

std::string option_of(road::Setting setting) {
    // Relies on each setting's name being its option's spelling without the dashes.
    return std::string("--") + road::name_of(setting);
}

std::string usage() {
    // The defaults are read from a fresh RenderSettings, so the help text follows any change to
    // them.
    const road::RenderSettings defaults;
    std::ostringstream text;
    text << "usage: score2wav SCORE OUT.wav [--unit SECONDS] [--harmonics N] [--jobs N]\n"
         << "                 [--quiet] [--progress]\n"
         << "       score2wav --help | --version\n"
         << "Renders the score file SCORE, one note per line, to OUT.wav\n"
         << "(16-bit mono PCM at 44100 Hz). SCORE \"-\" reads standard input,\n"
         << "OUT.wav \"-\" writes standard output.\n"
         << "  --unit SECONDS  seconds per duration unit of the score (default " << defaults.unit
         << ")\n"
         << "  --harmonics N   partials per note, 1 to " << road::max_harmonics << " (default "
         << defaults.harmonics << ")\n"
         << "  --jobs N        threads that render notes, 1 to " << road::max_jobs
         << " (default " << road::default_jobs() << ", one per core)\n"
         << "  --quiet         print nothing on success\n"
         << "  --progress      show progress even when standard error is no terminal\n"
         << "  --help          print this help and exit\n"
         << "  --version       print the version and exit\n";
    return text.str();
}

Options parse_options(const std::vector<std::string>& args) {
    const auto given = [&args](const char* flag) {
        return std::find(args.begin(), args.end(), flag) != args.end();
    };
    Options options;
    // Searched before anything is parsed, so help works beside arguments that would otherwise be
    // refused. The paths stay empty in the returned options, and the caller must look at the
    // action first.
    if (given("--help") || given("--version")) {
        options.action = given("--help") ? Action::help : Action::version;
        return options;
    }
    options.jobs = road::default_jobs();
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--unit") {
            // option_value moves i on to the value and the loop's own step then passes it: with
            // "--unit" at 0 and its value at 1, the next argument read is 2. A repeated option
            // overwrites the earlier value.
            options.render.unit = road::parse_unit(option_value(args, i));
        } else if (arg == "--harmonics") {
            options.render.harmonics = road::parse_harmonics(option_value(args, i));
        } else if (arg == "--jobs") {
            options.jobs = road::parse_jobs(option_value(args, i));
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else if (arg == "--progress") {
            // The size test lets a lone "-" through as a path, which stands for standard input or
            // output.
            options.progress = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            throw UsageError("unknown option \"" + arg + "\"");
        } else {
            paths.push_back(arg);
        }
    }
    if (paths.size() < 2) {
        throw UsageError(paths.empty() ? "missing the score and the output path"
                                       : "missing the output path");
    }
    // Names the first path too many, the third one given.
    if (paths.size() > 2) {
        throw UsageError("unexpected argument \"" + paths[2] + "\"");
    }
    options.score_path = paths[0];
    options.output_path = paths[1];
    return options;
}

}  // namespace score2wav
