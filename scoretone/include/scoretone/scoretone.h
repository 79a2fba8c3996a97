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
#include <string>
#include <string_view>
#include <vector>

#include <scoretone/errors.h>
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
    // Called on the calling thread between notes and at least every 50 ms while it waits;
    // what it throws stops the render (the other threads are joined) and passes through.
    std::function<void()> interruption_point;
};

// The score file at `path` ("-": standard input); anything but a regular file (a FIFO, a
// terminal) is read once, whole. A line error is a ScoreError; a file that cannot be opened
// a FileError; the reader's other failures are its std::runtime_error.
SCORETONE_API Score read_score(const std::string& path);
// `text` as the content of a score file.
SCORETONE_API Score parse_score(std::string_view text);

// The samples of the score's sound, checked before anything renders: a note without a
// valid sample count is a ScoreError naming its line (or, without lines, its index:
// "durations[3]: ..."), a sound longer than a WAV file holds a TooLong. Throws SettingError
// for settings out of range.
SCORETONE_API std::uint64_t checked_length(const Score& score, const Settings& settings);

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

}  // namespace scoretone
