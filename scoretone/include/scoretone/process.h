#pragma once

// What a program's own process may ask of scoretone besides its work: a conversion from a
// score file to a WAV file as a command-line tool makes it, standard output as its
// destination, and the names of the hidden temporary for a signal handler to remove. Only
// a caller that gives temporary_files has signals held on its thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <scoretone/scoretone.h>

namespace scoretone {

// The signals that end a conversion (SIGINT, SIGTERM, SIGHUP): a front end that removes a
// temporary on them installs its handler for these, and the library holds these while it
// makes or renames one.
SCORETONE_API std::vector<int> ending_signals();

// Told the hidden temporary that a WAV file is written into, its folder and its open
// descriptor, once they exist (either name may be ""), and ("", "", -1) once they are gone,
// for a signal handler to close and remove. The ending_signals are held on the calling
// thread meanwhile, and let act while a FIFO is waited for.
using TemporaryFiles =
    std::function<void(const std::string& temporary, const std::string& folder, int descriptor)>;

// What score2wav() did.
struct Conversion {
    std::size_t notes;
    std::uint64_t samples;
    bool to_standard_output;
    std::string output_name;  // the path as given, or "standard output"
    std::string score_name{};         // the path as given, or "standard input"
    std::vector<Warning> warnings{};  // the plan's warnings()
    std::vector<std::string> midi_warnings{};  // what the MIDI reader changed, worded
};

// The formats of scores and outputs: score text, Standard MIDI Files and WAV files.
enum class Format { text, midi, wav };

// The extension of the file `path` names, lower case with its dot: ".mid" of "dir/Song.MID";
// "" for none.
SCORETONE_API std::string extension_of(const std::string& path);
// A score's format by its extension: midi for ".mid" and ".midi", else text.
SCORETONE_API Format score_format_of(const std::string& path);
// An output's format by its extension: midi for ".mid" and ".midi", text for ".txt", else wav.
SCORETONE_API Format output_format_of(const std::string& path);

// What score2wav() reads and writes, beside the paths.
struct Formats {
    std::optional<Format> from{};  // the score's, text or midi; none: by its extension
    std::optional<Format> to{};    // the output's; none: by its extension
    MidiReading midi{};
    // A MIDI score renders at the unit read from it in place of the settings' unit.
    bool unit_from_midi = false;
    // Where the CSV file of the notes' spans goes ("-": standard output), beside a WAV
    // output; "" for none.
    std::string labels_path{};
};

// Why a WAV file for `wav_path` cannot be written: when it names standard output ("-",
// /dev/stdout, the file standard output is open on), that output is closed or a terminal.
// "" when it can.
SCORETONE_API std::string standard_output_refusal(const std::string& wav_path);

// Memory that ran out for a conversion; what() says how much its write needs: "out of
// memory: the score's N samples need M MiB to be rendered".
class SCORETONE_API OutOfMemory : public std::bad_alloc {
public:
    OutOfMemory(std::uint64_t samples, std::uint64_t bytes);
    ~OutOfMemory() override;
    const char* what() const noexcept override;

private:
    std::string message_;
};

// A WAV file that would be written over its own score, by any name of the score's file (a
// symbolic or hard link included, and standard input or output open on it); what() names
// both ("-" as standard input or output).
class SCORETONE_API OwnScoreAsOutput : public std::invalid_argument {
public:
    OwnScoreAsOutput(const std::string& score_path, const std::string& wav_path);
    ~OwnScoreAsOutput() override;
};

// A command-line tool's work: reads the score at `score_path` ("-": standard input),
// checks it all before anything renders, and writes its WAV file to `wav_path` ("-" or any
// name of standard output: standard output), or as `formats` ask, its MIDI file or its
// score text, and the labels of a WAV file once that is complete. Every file is replaced
// only once complete. An output that is the score's own file is an OwnScoreAsOutput,
// before anything is read. Memory that runs out while it renders is an OutOfMemory; labels
// without a WAV output, or a score format that is none, a std::invalid_argument. Signals
// are held only where `temporary_files` is given.
SCORETONE_API Conversion score2wav(const std::string& score_path, const std::string& wav_path,
                                   const Settings& settings, const Hooks& hooks = {},
                                   const TemporaryFiles& temporary_files = {},
                                   const Formats& formats = {});
// The same for settings already checked, which are not checked again.
SCORETONE_API Conversion score2wav(const std::string& score_path, const std::string& wav_path,
                                   const CheckedSettings& settings, const Hooks& hooks = {},
                                   const TemporaryFiles& temporary_files = {},
                                   const Formats& formats = {});

}  // namespace scoretone
