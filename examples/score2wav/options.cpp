#include "options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <sstream>
#include <system_error>

#include "road.h"

namespace score2wav {

namespace {

constexpr int max_harmonics = 1000;
constexpr unsigned max_jobs = 256;

// True when the whole of `text` is one number of the type of `value`, stored there.
template <typename Number>
bool read_number(const std::string& text, Number& value) {
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end;
}

float parse_unit(const std::string& text) {
    float unit = 0.0f;
    if (!read_number(text, unit) || !std::isfinite(unit) || !(unit > 0.0f)) {
        throw UsageError("--unit needs a finite number of seconds above 0, got \"" + text + "\"");
    }
    return unit;
}

// An integer option's value, from 1 to `max`.
template <class Integer>
Integer parse_count(const std::string& option, const std::string& text, Integer max) {
    Integer count = 0;
    if (!read_number(text, count) || count < 1 || count > max) {
        throw UsageError(option + " needs an integer from 1 to " + std::to_string(max) +
                         ", got \"" + text + "\"");
    }
    return count;
}

// The argument after the option at `index`, which moves on to it.
const std::string& option_value(const std::vector<std::string>& args, std::size_t& index) {
    if (index + 1 == args.size()) {
        throw UsageError(args[index] + " needs a value");
    }
    return args[++index];
}

}  // namespace

std::string usage() {
    const road::RenderSettings defaults;
    std::ostringstream text;
    text << "usage: score2wav SCORE OUT.wav [--unit SECONDS] [--harmonics N] [--jobs N]\n"
         << "Renders the score file SCORE, one note per line, to OUT.wav\n"
         << "(16-bit mono PCM at 44100 Hz).\n"
         << "  --unit SECONDS  seconds per duration unit of the score (default " << defaults.unit
         << ")\n"
         << "  --harmonics N   partials per note, 1 to " << max_harmonics << " (default "
         << defaults.harmonics << ")\n"
         << "  --jobs N        threads that render notes, 1 to " << max_jobs
         << " (default " << road::default_jobs() << ", one per core)\n"
         << "  --help          print this help and exit\n";
    return text.str();
}

std::optional<Options> parse_options(const std::vector<std::string>& args) {
    if (std::find(args.begin(), args.end(), "--help") != args.end()) {
        return std::nullopt;
    }
    Options options;
    options.jobs = road::default_jobs();
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--unit") {
            options.render.unit = parse_unit(option_value(args, i));
        } else if (arg == "--harmonics") {
            options.render.harmonics = parse_count("--harmonics", option_value(args, i), max_harmonics);
        } else if (arg == "--jobs") {
            options.jobs = parse_count("--jobs", option_value(args, i), max_jobs);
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
    if (paths.size() > 2) {
        throw UsageError("unexpected argument \"" + paths[2] + "\"");
    }
    options.score_path = paths[0];
    options.output_path = paths[1];
    return options;
}

}  // namespace score2wav
