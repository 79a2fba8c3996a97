#pragma once

// scoretone: plain-text scores to WAV files, over the staffreader and tonewright libraries.
// A score file has one note per line: a note name (C, C#, Db, ... B), a height of 0 to 8
// and a duration of at least 1 in the score's unit; "#" starts a comment. The sound is 16-bit
// mono PCM at samples_per_second(). Every failure is an exception with a one-line message.

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <scoretone/note.h>

#define SCORETONE_API __attribute__((visibility("default")))

namespace scoretone {

constexpr int max_harmonics = 1000;
// The heights a score holds.
constexpr int min_height = 0;
constexpr int max_height = 8;
constexpr unsigned max_jobs = 256;

// The signals that end a conversion: a front end that removes a temporary on them installs
// its handler for these, and the library holds these while it makes or renames one.
inline constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP};

// The samples per second of every sound: 44100.
SCORETONE_API float samples_per_second();

// Text on a score's line that the reader read past: what followed the duration (".5" of
// "D 4 1.5"), up to a comment.
struct Warning {
    std::int32_t line;
    std::string ignored;
};

// A score: three parallel lists, one entry per note.
struct Score {
    std::vector<Note> notes;
    std::vector<std::int32_t> heights;    // 0 to 8
    std::vector<std::int32_t> durations;  // 1 or more, in the score's unit
    std::vector<std::int32_t> lines{};  // each note's line; empty for a score a program built
    std::string source{};               // its path as given, "standard input", or ""
    std::vector<Warning> warnings{};    // what the reader ignored, in line order
};

// A warning as a user reads it: "Line 3: \".5\" after the duration is ignored".
SCORETONE_API std::string warning_message(const Warning& warning);

// A score that cannot be read or rendered by the fault of one of its lines. what() is the
// reader's message, byte for byte ("Line 3: unknown note \"H\""); source() names the score
// (its path as given, "standard input", or "" for text or a score a program built). hint()
// says what was likely meant, for the common slips ("E# is no note name: write F"); empty
// when there is none.
class SCORETONE_API ScoreError : public std::runtime_error {
public:
    ScoreError(std::string message, std::string source, std::optional<std::size_t> line,
               std::string hint = "");
    ~ScoreError() override;
    const char* what() const noexcept override { return message_->c_str(); }
    const std::string& source() const { return source_; }
    std::optional<std::size_t> line() const { return line_; }
    const std::string& hint() const { return *hint_; }

private:
    // Taken over, not copied, since it may quote a long line; shared, so copies cannot throw.
    std::shared_ptr<const std::string> message_;
    std::string source_;
    std::optional<std::size_t> line_;
    std::shared_ptr<const std::string> hint_;
};

// A file that cannot be read or written. what() words it as the libraries do
// ("parse_music_file: cannot open \"x.txt\"", "save_audio: failed to write \"x.wav\"");
// explanation() adds the system's reason where known: "cannot open \"x.txt\": No such file
// or directory".
class SCORETONE_API FileError : public std::runtime_error {
public:
    enum class Action { open, read, write };
    FileError(Action action, const std::string& path, int error_number);
    ~FileError() override;
    Action action() const { return action_; }
    const std::string& path() const { return path_; }
    int error_number() const { return error_number_; }  // 0 when the reason is unknown
    std::string explanation() const;

private:
    Action action_;
    std::string path_;
    int error_number_;
};

// A score whose sound is longer than a WAV file holds; what() gives both lengths.
class SCORETONE_API TooLong : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    ~TooLong() override;
};

// The settings of a render, each named by a front end in its own way.
enum class Setting { unit, harmonics, jobs };

// A setting that cannot be used. reason() says what it must be and quotes what was given
// (`must be finite seconds above 0, got "abc"`); what() puts the setting's name in front.
class SCORETONE_API SettingError : public std::runtime_error {
public:
    SettingError(Setting setting, const std::string& reason);
    ~SettingError() override;
    Setting setting() const { return setting_; }
    const std::string& reason() const { return reason_; }

private:
    Setting setting_;
    std::string reason_;
};

// "unit", "harmonics", "jobs".
SCORETONE_API const char* name_of(Setting setting);

// The settings as a user types them, read without the locale; integers are whole numbers.
SCORETONE_API float parse_unit(const std::string& text);     // finite seconds above 0
SCORETONE_API int parse_harmonics(const std::string& text);  // 1 to max_harmonics
SCORETONE_API unsigned parse_jobs(const std::string& text);  // 1 to max_jobs

// The settings as a program hands them over; `given` is the value as its caller would
// write it, quoted in the message.
SCORETONE_API float checked_unit(double unit, const std::string& given);
SCORETONE_API int checked_harmonics(long long harmonics, const std::string& given);
SCORETONE_API unsigned checked_jobs(long long jobs, const std::string& given);

// One job per core, as far as the system tells, at most max_jobs.
SCORETONE_API unsigned default_jobs();

struct Settings {
    float unit = 0.25f;  // seconds per duration unit
    int harmonics = 8;   // partials of every note
    unsigned jobs = 0;   // threads that render notes; 0: default_jobs()
};

// What a caller hears of a render. Any may be empty.
struct Hooks {
    // Told the score's notes and samples once score2wav() has read and checked it, before
    // anything renders.
    std::function<void(std::size_t notes, std::uint64_t samples)> checked;
    // How many more notes have their samples ready; called from the rendering threads,
    // possibly at the same time.
    std::function<void(std::size_t notes)> notes_rendered;
    // Called on the calling thread between notes and at least every 50 ms while it waits;
    // what it throws stops the render (the other threads are joined) and passes through.
    std::function<void()> interruption_point;
    // Told the hidden temporary that a WAV file is written into, its folder and its open
    // descriptor, once they exist (either name may be ""), and ("", "", -1) once they are
    // gone, for a signal handler to close and remove. The ending_signals are held on the
    // calling thread meanwhile, and let act while a FIFO is waited for.
    std::function<void(const std::string& temporary, const std::string& folder, int descriptor)>
        temporary_files;
};

// The score file at `path` ("-": standard input); anything but a regular file (a FIFO, a
// terminal) is read once, whole. A line error is a ScoreError; a file that cannot be opened
// a FileError; the reader's other failures are its std::runtime_error.
SCORETONE_API Score read_score(const std::string& path);
// `text` as the content of a score file.
SCORETONE_API Score parse_score(std::string_view text);

// A score a program built, checked as the reader checks a file: notes 0 to 11, heights 0
// to 8, durations 1 or more, the three lists of one length. The first bad entry is a
// std::invalid_argument naming it: "heights[2] is 9, must be 0 to 8".
SCORETONE_API void check_score(const Score& score);

// The samples of the score's sound, checked before anything renders: a note without a
// valid sample count is a ScoreError naming its line (or, without lines, its index:
// "durations[3]: ..."), a sound longer than a WAV file holds a TooLong. Throws SettingError
// for settings out of range.
SCORETONE_API std::uint64_t checked_length(const Score& score, const Settings& settings);

// The samples of a note `seconds` long (seconds * samples_per_second(), truncated); none
// where the synthesis refuses it.
SCORETONE_API std::optional<std::int32_t> note_length(float seconds);

// An upper bound of the bytes that write_wav holds at once for `score`.
SCORETONE_API std::uint64_t write_memory(const Score& score, const Settings& settings);

// The float samples of the score's sound, each distinct note rendered once. The score is
// taken as checked (check_score, checked_length).
SCORETONE_API std::vector<float> render(const Score& score, const Settings& settings,
                                        const Hooks& hooks = {});

// The WAV file of the score, rendered as it is written, the very bytes whatever the job
// count. To `path`, which is replaced only once the new file is complete (a device or a
// FIFO is written directly), or to `sink`, a batch of bytes at a time. The score is taken
// as checked. A failure to write is a FileError.
SCORETONE_API void write_wav(const Score& score, const Settings& settings,
                             const std::string& path, const Hooks& hooks = {});
SCORETONE_API void write_wav(const Score& score, const Settings& settings,
                             const std::function<void(const char* data, std::size_t size)>& sink,
                             const Hooks& hooks = {});

// save_audio's file of `sound` at `path`, replaced only once complete.
SCORETONE_API void save_sound(const std::vector<float>& sound, const std::string& path);

// The formats of scores and outputs: score text, Standard MIDI Files and WAV files.
enum class Format { text, midi, wav };

// The extension of the file `path` names, lower case with its dot: ".mid" of "dir/Song.MID";
// "" for none.
SCORETONE_API std::string extension_of(const std::string& path);
// A score's format by its extension: midi for ".mid" and ".midi", else text.
SCORETONE_API Format score_format_of(const std::string& path);
// An output's format by its extension: midi for ".mid" and ".midi", text for ".txt", else wav.
SCORETONE_API Format output_format_of(const std::string& path);

// How a MIDI file becomes a score.
struct MidiReading {
    // The track whose notes are read, counted from 1 in file order; none: the one track
    // that has notes, and a refusal that lists them when several have.
    std::optional<int> track{};
    // Of notes that sound at once, the highest is kept (the others are heard only where it
    // is silent); without it, notes that sound at once are refused.
    bool top = false;
};

// A score read from a MIDI file. Its notes follow one another: a rest is joined to the
// note before it, which grows by the rest.
struct MidiScore {
    Score score;   // without lines
    float unit;    // seconds per duration unit: the notes' grid at the file's tempo
    std::vector<std::string> warnings;  // "3 rests joined to the notes before them (...)"
};

// The Standard MIDI File (format 0 or 1) at `path` ("-": standard input), or in `bytes`.
// A file that is no MIDI file, is cut short, or whose notes make no score (a tempo change
// among them, notes outside C 0 .. B 8, notes that sound at once, several tracks with
// notes) is a ScoreError that names the file (the path, "standard input" or "") and the
// time in seconds, without a line. A file that cannot be opened is a FileError; a track
// below 1 a std::invalid_argument.
SCORETONE_API MidiScore read_midi(const std::string& path, const MidiReading& reading = {});
SCORETONE_API MidiScore parse_midi(std::string_view bytes, const MidiReading& reading = {});

// The Standard MIDI File of `score`: format 0, one track named after the score's file
// (its name without folder and extension), 480 ticks a quarter note, one duration unit a
// quarter note at the tempo of `settings.unit` seconds, each note on channel 1 from its
// start to the next note's. A unit that no MIDI tempo gives (1 to 16,777,215 microseconds
// a quarter) is a SettingError; the score is checked (check_score). To `path` ("-" or a
// name of standard output: standard output), replaced only once complete, or to `sink`.
SCORETONE_API void write_midi(const Score& score, const Settings& settings,
                              const std::string& path);
SCORETONE_API void write_midi(const Score& score, const Settings& settings,
                              const std::function<void(const char* data, std::size_t size)>& sink);

// The score as score text: a line "NAME HEIGHT DURATION" for each note, names with sharps
// ("C# 4 2"), ended by a line feed. Read back, it gives the same notes, heights and
// durations. The score is checked (check_score).
SCORETONE_API std::string score_text(const Score& score);

// Where a note of the score's sound lies, exact to the sample.
struct NoteSpan {
    std::size_t index;     // from 0, in score order
    std::int32_t line;     // the note's line in its score file; 0 for a score without lines
    Note note;
    const char* name;      // with sharps: "C", "C#", ... "B"
    std::int32_t height;   // 0 to 8
    std::int32_t midi;     // the MIDI key: 12 * (height + 1) + the pitch class; A 4 is 69
    float frequency_hz;    // as the render sounds it: A 4 at 440
    std::uint64_t start_sample;  // the first of its samples
    std::uint64_t end_sample;    // after its last: the next note's start
    double start_seconds;        // start_sample / samples_per_second()
    double end_seconds;
};

// The span of every note in the sound that render and write_wav give `score` under
// `settings`: the first starts at 0, each where the one before ends, the last ends at the
// sound's sample count. Checked as render checks (check_score, checked_length).
SCORETONE_API std::vector<NoteSpan> note_spans(const Score& score, const Settings& settings);

// The spans as a CSV file, a header line and a row for each note:
// index,line,note,height,midi,frequency_hz,start_sample,end_sample,start_seconds,end_seconds
// (line empty for a score without lines; numbers in the shortest form that reads back to
// the same value).
SCORETONE_API std::string labels_csv(const std::vector<NoteSpan>& spans);

// What score2wav() did.
struct Conversion {
    std::size_t notes;
    std::uint64_t samples;
    bool to_standard_output;
    std::string output_name;  // the path as given, or "standard output"
    std::string score_name{};         // the path as given, or "standard input"
    std::vector<Warning> warnings{};  // what the reader ignored in the score
    std::vector<std::string> midi_warnings{};  // what the MIDI reader changed, worded
};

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
// symbolic or hard link included); what() names both.
class SCORETONE_API OwnScoreAsOutput : public std::invalid_argument {
public:
    OwnScoreAsOutput(const std::string& score_path, const std::string& wav_path);
    ~OwnScoreAsOutput() override;
};

// score2wav's work: reads the score at `score_path` ("-": standard input), checks it all
// before anything renders, and writes its WAV file to `wav_path` ("-" or any name of
// standard output: standard output), or as `formats` ask, its MIDI file or its score text,
// and the labels of a WAV file once that is complete. Every file is replaced only once
// complete, and none over the score. Memory that runs out while it renders is an
// OutOfMemory; labels without a WAV output, or a score format that is none, a
// std::invalid_argument.
SCORETONE_API Conversion score2wav(const std::string& score_path, const std::string& wav_path,
                                   const Settings& settings, const Hooks& hooks = {},
                                   const Formats& formats = {});

// A message made fit for a terminal: bytes that are no printable UTF-8 shown as \xNN, text
// quoted from a score cut to 80 characters.
SCORETONE_API std::string printable(const std::string& message);

}  // namespace scoretone
