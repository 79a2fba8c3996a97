#include "options.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <sstream>

#include <sys/stat.h>

#include <scoretone/scoretone.h>

namespace score2wav {

namespace {

// The settings that options give a value to, each named by option_of().
constexpr scoretone::Setting settings[] = {scoretone::Setting::unit, scoretone::Setting::harmonics,
                                      scoretone::Setting::jobs};

// The one setting with a short form: "-j 4", "-j4".
constexpr char jobs_letter = 'j';

// The options of the formats that take a value.
enum class FormatOption { from, to, labels, track };

struct FormatOptionName {
    FormatOption which;
    const char* name;
};

constexpr FormatOptionName format_option_names[] = {
    {FormatOption::from, "--from"},
    {FormatOption::to, "--to"},
    {FormatOption::labels, "--labels"},
    {FormatOption::track, "--track"},
};

// The formats by the names the options give them.
struct FormatName {
    scoretone::Format format;
    const char* name;
};

constexpr FormatName format_names[] = {
    {scoretone::Format::text, "text"},
    {scoretone::Format::midi, "midi"},
    {scoretone::Format::wav, "wav"},
};

// The extensions of sound files that score2wav does not write, refused as an output's
// name unless --to says the format.
constexpr const char* unwritten_sound_extensions[] = {".mp3", ".flac", ".ogg", ".aiff", ".opus"};

// The options that take no value.
enum class Switch { quiet, progress, top, help, version };

struct SwitchName {
    Switch which;
    const char* name;  // the long form
    char letter;       // the short form, or 0 for none
};

constexpr SwitchName switch_names[] = {
    {Switch::quiet, "--quiet", 'q'},
    {Switch::progress, "--progress", 0},
    {Switch::top, "--top", 0},
    {Switch::help, "--help", 'h'},
    {Switch::version, "--version", 0},
};

// True when `argument`, taken for an option, rather looks like a file's name: it names a
// file, or has a "." or "/" in it (before the "=" of a long option, whose value may be a
// number such as "0.5").
bool looks_like_a_path(const std::string& argument) {
    struct stat status {};
    if (stat(argument.c_str(), &status) == 0) {
        return true;
    }
    const std::string name =
        argument.compare(0, 2, "--") == 0 ? argument.substr(0, argument.find('=')) : argument;
    return name.find_first_of("./") != std::string::npos;
}

// `option` is what was not understood in `argument`: all of it, or one letter ("-x" of
// "-x.txt").
UsageError unknown_option(const std::string& option, const std::string& argument) {
    std::string hint;
    if (looks_like_a_path(argument)) {
        hint = "To name the file \"" + argument + "\", write \"./" + argument +
               "\" or put \"--\" before it.\n";
    }
    return UsageError("unknown option \"" + option + "\"", hint);
}

// Every long option, in the order of the usage text.
std::vector<std::string> long_options() {
    std::vector<std::string> names;
    for (const scoretone::Setting setting : settings) {
        names.push_back(option_of(setting));
    }
    for (const FormatOptionName& option : format_option_names) {
        names.emplace_back(option.name);
    }
    for (const SwitchName& option : switch_names) {
        names.emplace_back(option.name);
    }
    return names;
}

// The long option that `name` stands for: itself, or the one option that begins with it.
// `argument` is the whole argument, for the message of an unknown option.
std::string full_name(const std::string& name, const std::string& argument) {
    std::vector<std::string> candidates;
    for (const std::string& option : long_options()) {
        if (option == name) {
            return option;
        }
        if (name.size() > 2 && option.compare(0, name.size(), name) == 0) {
            candidates.push_back(option);
        }
    }
    if (candidates.empty()) {
        throw unknown_option(argument, argument);
    }
    if (candidates.size() > 1) {
        std::string message = "option \"" + name + "\" is ambiguous; possibilities:";
        for (const std::string& candidate : candidates) {
            message += " \"" + candidate + "\"";
        }
        throw UsageError(message);
    }
    return candidates.front();
}

// One pass over the arguments. A problem does not stop it, so that --help and --version
// are found wherever they stand; the first problem is kept and thrown at the end.
class Parser {
public:
    explicit Parser(const std::vector<std::string>& args) : args_(args) {}

    Options parse() {
        bool options_ended = false;
        while (next_ < args_.size()) {
            const std::string& arg = args_[next_++];
            try {
                if (options_ended || arg.size() < 2 || arg[0] != '-') {
                    paths_.push_back(arg);  // "-" alone is standard input or output
                } else if (arg == "--") {
                    options_ended = true;
                } else if (arg[1] == '-') {
                    read_long(arg);
                } else {
                    read_letters(arg);
                }
            } catch (const std::runtime_error&) {
                if (!problem_) {
                    problem_ = std::current_exception();
                }
            }
        }
        if (help_ || version_) {
            options_.action = help_ ? Action::help : Action::version;
            return options_;
        }
        if (problem_) {
            std::rethrow_exception(problem_);
        }
        if (paths_.size() < 2) {
            throw UsageError(paths_.empty() ? "missing the score and the output path"
                                            : "missing the output path");
        }
        if (paths_.size() > 2) {
            throw UsageError("unexpected argument \"" + paths_[2] + "\"");
        }
        options_.score_path = paths_[0];
        options_.output_path = paths_[1];
        options_.formats.unit_from_midi = !unit_given_;
        check_output();
        return options_;
    }

private:
    // "--name", "--name=value" or "--name value", the name perhaps cut short.
    void read_long(const std::string& arg) {
        const std::size_t equals = arg.find('=');
        const std::string name = full_name(arg.substr(0, equals), arg);
        const bool attached = equals != std::string::npos;
        for (const scoretone::Setting setting : settings) {
            if (name == option_of(setting)) {
                set(setting, attached ? arg.substr(equals + 1) : value_after(name));
                return;
            }
        }
        for (const FormatOptionName& option : format_option_names) {
            if (name == option.name) {
                set(option.which, name, attached ? arg.substr(equals + 1) : value_after(name));
                return;
            }
        }
        for (const SwitchName& option : switch_names) {
            if (name == option.name) {
                if (attached) {
                    throw UsageError(name + " takes no value");
                }
                turn_on(option.which);
                return;
            }
        }
    }

    // Letters after one dash: switches, and "j" with the rest of the argument or the next
    // one as its value.
    void read_letters(const std::string& arg) {
        for (std::size_t at = 1; at < arg.size(); ++at) {
            const std::string option{'-', arg[at]};
            if (arg[at] == jobs_letter) {
                set(scoretone::Setting::jobs, at + 1 < arg.size() ? arg.substr(at + 1)
                                                             : value_after(option));
                return;
            }
            turn_on(switch_of(option, arg));
        }
    }

    // The switch of the letter in `option`, one of those in `arg`.
    static Switch switch_of(const std::string& option, const std::string& arg) {
        for (const SwitchName& known : switch_names) {
            if (known.letter != 0 && option[1] == known.letter) {
                return known.which;
            }
        }
        throw unknown_option(option, arg);
    }

    // The argument after `option`, which takes it as its value.
    const std::string& value_after(const std::string& option) {
        if (next_ == args_.size()) {
            throw UsageError(option + " needs a value");
        }
        return args_[next_++];
    }

    // The output's format fits its name and the labels.
    void check_output() const {
        const std::string& output = options_.output_path;
        const std::string extension = scoretone::extension_of(output);
        for (const char* unwritten : unwritten_sound_extensions) {
            if (!options_.formats.to && extension == unwritten) {
                throw UsageError("will not write WAV bytes into \"" + output + "\"",
                                 "score2wav writes WAV; for " + output + " pipe it: score2wav " +
                                     options_.score_path + " - | sox -t wav - " + output + "\n");
            }
        }
        const scoretone::Format to = options_.output_format();
        const std::string& labels = options_.formats.labels_path;
        if (!labels.empty() && to != scoretone::Format::wav) {
            throw UsageError("--labels goes with a WAV output, not \"" + output + "\"");
        }
        if (labels == "-" && output == "-") {
            throw UsageError("the WAV file and its labels cannot both go to standard output");
        }
    }

    void set(FormatOption option, const std::string& name, const std::string& value) {
        switch (option) {
            case FormatOption::from:
                options_.formats.from = format_named(name, value, {"text", "midi"});
                break;
            case FormatOption::to:
                options_.formats.to = format_named(name, value, {"wav", "midi", "text"});
                break;
            case FormatOption::labels:
                if (value.empty()) {
                    throw UsageError("--labels needs a file name");
                }
                options_.formats.labels_path = value;
                break;
            case FormatOption::track:
                options_.formats.midi.track = track_number(value);
                break;
        }
    }

    // The format named `value`, one of `allowed`, for the option `name`.
    static scoretone::Format format_named(const std::string& name, const std::string& value,
                                          const std::vector<std::string>& allowed) {
        for (const FormatName& known : format_names) {
            if (value == known.name &&
                std::find(allowed.begin(), allowed.end(), value) != allowed.end()) {
                return known.format;
            }
        }
        std::string choices;
        for (std::size_t i = 0; i < allowed.size(); ++i) {
            choices += (i == 0 ? "" : i + 1 == allowed.size() ? " or " : ", ") + allowed[i];
        }
        throw UsageError(name + " must be " + choices + ", got \"" + value + "\"");
    }

    // A track's number, 1 or more, written in decimal digits.
    static int track_number(const std::string& value) {
        const bool digits = !value.empty() && value.size() <= 9 &&
                            value.find_first_not_of("0123456789") == std::string::npos;
        const int number = digits ? std::stoi(value) : 0;
        if (number < 1) {
            throw UsageError("--track must be a track's number, 1 or more, got \"" + value +
                             "\"");
        }
        return number;
    }

    void set(scoretone::Setting setting, const std::string& value) {
        switch (setting) {
            case scoretone::Setting::unit:
                options_.settings.set_unit(value);
                unit_given_ = true;
                break;
            case scoretone::Setting::harmonics:
                options_.settings.set_harmonics(value);
                break;
            case scoretone::Setting::jobs:
                options_.settings.set_jobs(value);
                break;
        }
    }

    void turn_on(Switch which) {
        switch (which) {
            case Switch::quiet:
                options_.quiet = true;
                break;
            case Switch::progress:
                options_.progress = true;
                break;
            case Switch::top:
                options_.formats.midi.top = true;
                break;
            case Switch::help:
                help_ = true;
                break;
            case Switch::version:
                version_ = true;
                break;
        }
    }

    const std::vector<std::string>& args_;
    std::size_t next_ = 0;
    Options options_;
    std::vector<std::string> paths_;
    bool help_ = false;
    bool version_ = false;
    bool unit_given_ = false;
    std::exception_ptr problem_;
};

}  // namespace

std::string option_of(scoretone::Setting setting) {
    return std::string("--") + scoretone::name_of(setting);
}

std::string usage() {
    const scoretone::Settings defaults;
    std::ostringstream text;
    text << "usage: score2wav [OPTION]... SCORE OUT.wav\n"
         << "       score2wav --help | --version\n"
         << "Renders the score file SCORE, one note per line, to OUT.wav\n"
         << "(16-bit mono PCM at " << scoretone::samples_per_second() << " Hz). SCORE \"-\" reads standard input,\n"
         << "OUT.wav \"-\" writes standard output; \"--\" ends the options.\n"
         << "A score line is NAME HEIGHT DURATION, such as \"C# 4 2\"; \"#\" starts a comment.\n"
         << "Cb is the B and Fb the E of the same height; E# and B# are no names (their \"#\"\n"
         << "starts a comment). Durations are whole units (\"1.5\" is 1, with a warning);\n"
         << "there are no rests. Errors may be followed by a line \"score2wav: hint: ...\".\n"
         << "A SCORE ending in .mid or .midi is a MIDI file, rendered at the unit read from it\n"
         << "unless --unit=SECONDS is given. An OUT ending in .mid or .midi gets a MIDI file,\n"
         << "one ending in .txt score text.\n"
         << "      --unit=SECONDS  seconds per duration unit of the score (default "
         << defaults.unit << ")\n"
         << "      --harmonics=N   partials per note, 1 to " << scoretone::max_harmonics
         << " (default " << defaults.harmonics << ")\n"
         << "  -j, --jobs=N        threads that render notes, 1 to " << scoretone::max_jobs
         << " (default " << scoretone::default_jobs() << ", one per core)\n"
         << "      --from=FORMAT   read SCORE as text or midi, whatever its name\n"
         << "      --to=FORMAT     write OUT as wav, midi or text, whatever its name\n"
         << "      --labels=FILE   write each note's sample span in the WAV file to FILE (CSV)\n"
         << "      --track=N       read the MIDI file's track N (from 1) of several with notes\n"
         << "      --top           of MIDI notes that sound at once, keep the highest\n"
         << "  -q, --quiet         print nothing on success, no warnings either\n"
         << "      --progress      show progress even when standard error is no terminal\n"
         << "  -h, --help          print this help and exit\n"
         << "      --version       print the version and exit\n";
    return text.str();
}

Options parse_options(const std::vector<std::string>& args) {
    return Parser(args).parse();
}

}  // namespace score2wav
