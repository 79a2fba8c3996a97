#pragma once

// scoretone: plain-text scores to WAV files, over the staffreader and tonewright libraries.
// A score file has one note per line: a note name (C, C#, Db, ... B), a height of 0 to 8
// and a duration of at least 1 in the score's unit; "#" starts a comment. The sound is 16-bit
// mono PCM at samples_per_second(). Every failure is an exception with a one-line message.
// The library changes no state of its caller's process; what a program's process may want
// besides (signals, standard output) is in <scoretone/process.h>.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <scoretone/errors.h>
#include <scoretone/formats.h>
#include <scoretone/score.h>
#include <scoretone/settings.h>

namespace scoretone {

// What a caller hears of a render. Any may be empty.
struct Hooks {
    // Told the score's notes and samples once it is checked, before anything renders.
    std::function<void(std::size_t notes, std::uint64_t samples)> checked;
    // How many more notes have their samples ready; called from the rendering threads,
    // possibly at the same time.
    std::function<void(std::size_t notes)> notes_rendered;
    // Called on the calling thread between notes, every few hundred microseconds while it
    // renders a note and at least every 50 ms while it waits or writes; what it throws stops
    // the render (the other threads stop within a fraction of a millisecond and are joined)
    // and passes through.
    std::function<void()> interruption_point;
};

// A WAV file's bytes handed over a batch at a time, in file order.
using Sink = std::function<void(const char* data, std::size_t size)>;

// A score checked and worked out once for its settings: the samples of each note, the
// score's distinct notes and the job count. It renders as often as asked, each time the
// same samples and bytes whatever the job count, each distinct note rendered once.
// Made by prepare(); a copy shares the work.
class SCORETONE_API Plan {
public:
    const Score& score() const;
    // As checked, with jobs 0 resolved to default_jobs().
    const Settings& settings() const;
    std::uint64_t samples() const;
    // The samples of note `index` of the score.
    std::int32_t note_samples(std::size_t index) const;
    std::size_t distinct_notes() const;
    // The bytes of its WAV file, its header of wav_header_size() included.
    std::uint64_t wav_size() const;
    // What a user should hear of: the sound's own warnings (notes too short for one sample,
    // which add nothing, named by the first of them and counted; "no notes"), then the
    // reader's, score().warnings.
    std::vector<Warning> warnings() const;

    // Each tells hooks.checked first, then renders: the float samples; the WAV file to
    // `path`, replaced only once the new one is complete (a device or a FIFO is written
    // directly), its failures a FileError; the WAV file to `sink`.
    std::vector<float> render(const Hooks& hooks = {}) const;
    void write_wav(const std::string& path, const Hooks& hooks = {}) const;
    void write_wav(const Sink& sink, const Hooks& hooks = {}) const;

    struct Work;  // what the library worked out, opaque to programs
    explicit Plan(std::shared_ptr<const Work> work);
    const Work& work() const { return *work_; }

private:
    std::shared_ptr<const Work> work_;
};

// The plan of a score, checked as a whole before anything renders, in this order: the
// settings (SettingError), a score a program built (check_score's std::invalid_argument),
// each note's samples (a ScoreError naming the first note without a valid sample count by
// its line, or by its index for a score without lines: "durations[3]: ..."), the sound's
// length (TooLong past what a WAV file holds).
SCORETONE_API Plan prepare(Score score, const Settings& settings);
// The score file at `path` read as read_score reads it, or `text` as parse_score reads it,
// then planned.
SCORETONE_API Plan prepare_file(const std::string& path, const Settings& settings);
SCORETONE_API Plan prepare_text(std::string_view text, const Settings& settings);
// The same for settings already checked, which are not checked again.
SCORETONE_API Plan prepare(Score score, const CheckedSettings& settings);
SCORETONE_API Plan prepare_file(const std::string& path, const CheckedSettings& settings);
SCORETONE_API Plan prepare_text(std::string_view text, const CheckedSettings& settings);

// The bytes of a WAV file's header: 44.
SCORETONE_API std::size_t wav_header_size();

// The score file at `path` ("-": standard input); anything but a regular file (a FIFO, a
// terminal) is read once, whole. A line error is a ScoreError; a file that cannot be opened
// or read a FileError.
SCORETONE_API Score read_score(const std::string& path);
// `text` as the content of a score file.
SCORETONE_API Score parse_score(std::string_view text);

// The samples of the score's sound: prepare(score, settings).samples(), without a copy of
// the score.
SCORETONE_API std::uint64_t checked_length(const Score& score, const Settings& settings);

// create_note's samples of a note, the very same, with `interruption_point` (when given)
// called on the calling thread every few hundred microseconds of the work: what it throws
// ends the note and passes through, so a long note can be stopped. create_note's own
// exceptions pass through as it throws them.
SCORETONE_API std::vector<float> render_note(Note note, unsigned char height, float seconds,
                                             int harmonics,
                                             const std::function<void()>& interruption_point);

// prepare(score, settings) and its render or WAV file, without a copy of the score: checked
// as prepare checks, with nothing written for a score it refuses.
SCORETONE_API std::vector<float> render(const Score& score, const Settings& settings,
                                        const Hooks& hooks = {});
SCORETONE_API void write_wav(const Score& score, const Settings& settings,
                             const std::string& path, const Hooks& hooks = {});
SCORETONE_API void write_wav(const Score& score, const Settings& settings, const Sink& sink,
                             const Hooks& hooks = {});

// save_audio's file of `sound` at `path`, replaced only once complete.
SCORETONE_API void save_sound(const std::vector<float>& sound, const std::string& path);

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

// The span of every note in the sound that render and write_wav give `score` under
// `settings`: the first starts at 0, each where the one before ends, the last ends at the
// sound's sample count. Checked as render checks (check_score, checked_length).
SCORETONE_API std::vector<NoteSpan> note_spans(const Score& score, const Settings& settings);

// The spans as a CSV file, a header line and a row for each note:
// index,line,note,height,midi,frequency_hz,start_sample,end_sample,start_seconds,end_seconds
// (line empty for a score without lines; numbers in the shortest form that reads back to
// the same value).
SCORETONE_API std::string labels_csv(const std::vector<NoteSpan>& spans);
// The labels file of `score` under `settings` at `path` ("-": standard output), replaced
// only once complete.
SCORETONE_API void write_labels(const Score& score, const Settings& settings,
                                const std::string& path);

}  // namespace scoretone
