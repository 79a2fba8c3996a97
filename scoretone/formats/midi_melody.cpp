/*
 * Reduces a parsed MIDI file to one line of notes, a score whose durations are whole multiples of
 * a unit in seconds. Melody::read() takes the notes of one track through a chain of steps: sort,
 * check the keys, drop notes of no length, check the tempo, thin to one note at a time, and
 * convert. The order matters, as later steps count on sorted notes of positive length. Clock
 * converts ticks to seconds for the unit and for the messages. A file that does not fit such a
 * score is refused with a ScoreError, while smaller losses are gathered as warnings and returned
 * with the score.
 */
#include "formats/midi_melody.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>

#include <scoretone/errors.h>

#include "formats/midi_format.h"
#include "formats/pitches.h"

namespace scoretone {

namespace {

// Seconds from the file's start, by its tempo events.
class Clock {
public:
    // Keeps a reference, so the file must outlive the clock. Melody moves notes out of the file,
    // but the tempos and the division used here stay.
    explicit Clock(const MidiFile& file) : file_(file) {}

    // Adds up the stretches between tempo changes. With 480 ticks a quarter note, 500000
    // microseconds up to tick 480 and 250000 after it, tick 960 is at 0.5 + 0.25 = 0.75 s. The
    // tempos must be in tick order, or `change.tick - from` would wrap.
    double seconds(std::uint64_t tick) const {
        if (smpte()) {
            // SMPTE ticks have a fixed length, so the tempo passed is not used.
            return static_cast<double>(tick) * seconds_per_tick(0);
        }
        double seconds = 0;
        std::uint64_t from = 0;
        std::uint32_t tempo = midi_format::default_tempo;
        for (const MidiTempo& change : file_.tempos) {
            if (change.tick >= tick) {
                break;
            }
            seconds += static_cast<double>(change.tick - from) * seconds_per_tick(tempo);
            from = change.tick;
            tempo = change.microseconds;
        }
        return seconds + static_cast<double>(tick - from) * seconds_per_tick(tempo);
    }

    // The tempo at `tick`: that of the last tempo event at or before it.
    std::uint32_t tempo_at(std::uint64_t tick) const {
        std::uint32_t tempo = midi_format::default_tempo;
        for (const MidiTempo& change : file_.tempos) {
            if (change.tick > tick) {
                break;
            }
            tempo = change.microseconds;
        }
        return tempo;
    }

    double seconds_per_tick(std::uint32_t tempo) const {
        if (smpte()) {
            // Frames a second (negative in the high byte; 29 is 29.97) times ticks a frame.
            const int frames = -static_cast<signed char>(file_.division >> 8);
            // A division of E728 has the high byte -25 and the low byte 40: 25 frames of 40 ticks,
            // or 1000 ticks a second.
            const double rate = frames == 29 ? 30000.0 / 1001.0 : frames;
            return 1.0 / (rate * (file_.division & 0xFF));
        }
        // Microseconds a quarter note over ticks a quarter note: 500000 and 480 give about 0.00104
        // s.
        return tempo / 1e6 / file_.division;
    }

private:
    // The top bit of the division tells SMPTE time from ticks per quarter note.
    bool smpte() const { return (file_.division & 0x8000) != 0; }

    const MidiFile& file_;
};

// "1.50 s": seconds to the hundredth, without the locale.
std::string time_text(double seconds) {
    // Rounding comes before the split, so that 1.999 carries over to "2.00 s".
    const auto hundredths = static_cast<std::uint64_t>(std::llround(seconds * 100));
    // Adding 100 keeps the leading zero: 5 hundredths become "105", then "05".
    const std::string fraction = std::to_string(100 + hundredths % 100).substr(1);
    return std::to_string(hundredths / 100) + "." + fraction + " s";
}

// Good for one read(), which moves the notes out of the file and the warnings out of this object.
class Melody {
public:
    Melody(MidiFile& file, const MidiReading& reading, std::string name)
        : file_(file), reading_(reading), name_(std::move(name)), clock_(file) {}

    MidiScore read() {
        std::vector<MidiNote> notes = std::move(chosen_track().notes);
        const auto earlier = [](const MidiNote& a, const MidiNote& b) {
            return a.start != b.start ? a.start < b.start : a.key < b.key;
        };
        // A melody's notes end in the order they start: most files need no sort.
        if (!std::is_sorted(notes.begin(), notes.end(), earlier)) {
            std::sort(notes.begin(), notes.end(), earlier);
        }
        // Runs before the silent notes are dropped, so one of those outside the range is refused
        // as well.
        check_keys(notes);
        drop_silent(notes);
        if (notes.empty()) {
            refuse("its notes have no length");
        }
        check_tempo(notes);
        // From here on no two notes overlap: either the highest is picked at each moment, or an
        // overlap is refused.
        notes = reading_.top ? highest_of(notes) : one_at_a_time(notes);
        return score_of(notes);
    }

private:
    [[noreturn]] void refuse(const std::string& message) const {
        throw ScoreError(message, name_, std::nullopt);
    }

    std::string at(std::uint64_t tick) const { return " at " + time_text(clock_.seconds(tick)); }

    // Track numbers count from 1 and include tracks without notes. When no number is given, the
    // file must have exactly one track with notes.
    MidiTrack& chosen_track() {
        if (reading_.track) {
            const int number = *reading_.track;
            // A number below 1 is the caller's mistake rather than the file's, hence the other
            // exception type. It is ruled out before the cast to an unsigned type below.
            if (number < 1) {
                throw std::invalid_argument("track must be 1 or more, got " +
                                            std::to_string(number));
            }
            if (static_cast<std::size_t>(number) > file_.tracks.size()) {
                refuse("there is no track " + std::to_string(number) + ": the file has " +
                       std::to_string(file_.tracks.size()));
            }
            MidiTrack& track = file_.tracks[static_cast<std::size_t>(number - 1)];
            if (track.notes.empty()) {
                refuse("track " + std::to_string(number) + " has no notes");
            }
            return track;
        }
        std::vector<std::size_t> with_notes;
        for (std::size_t i = 0; i < file_.tracks.size(); ++i) {
            if (!file_.tracks[i].notes.empty()) {
                with_notes.push_back(i);
            }
        }
        if (with_notes.empty()) {
            refuse("the file has no notes");
        }
        if (with_notes.size() > 1) {
            std::string list;
            for (const std::size_t i : with_notes) {
                const MidiTrack& track = file_.tracks[i];
                // `i + 1` is the number that `reading_.track` takes: if the first of three tracks
                // is empty, the list names tracks 2 and 3.
                list += (list.empty() ? "" : ", ") + std::string("track ") +
                        std::to_string(i + 1) + " \"" + track.name + "\": " +
                        counted(track.notes.size(), "note", "notes");
            }
            refuse(std::to_string(with_notes.size()) +
                   " tracks have notes; choose one by its number: " + list);
        }
        return file_.tracks[with_notes.front()];
    }

    void check_keys(const std::vector<MidiNote>& notes) const {
        for (const MidiNote& note : notes) {
            if (note.key < lowest_midi_key || note.key > highest_midi_key) {
                refuse("note " + key_name(note.key) + " (MIDI " + std::to_string(note.key) + ")" +
                       at(note.start) + " is outside " + key_name(lowest_midi_key) + " .. " +
                       key_name(highest_midi_key));
            }
        }
    }

    // Notes turned off where they start make no sound and are left out, with a warning.
    void drop_silent(std::vector<MidiNote>& notes) {
        const auto silent = [](const MidiNote& note) { return note.end <= note.start; };
        const auto first = std::find_if(notes.begin(), notes.end(), silent);
        if (first == notes.end()) {
            return;
        }
        // Copied now, because remove_if moves kept notes over the silent ones and `first` may then
        // point to another note.
        const std::uint64_t start = first->start;
        const auto kept = std::remove_if(notes.begin(), notes.end(), silent);
        const auto count = static_cast<std::size_t>(notes.end() - kept);
        notes.erase(kept, notes.end());
        warnings_.push_back(counted(count, "note", "notes") + " of no length left out (the first" +
                            at(start) + ")");
    }

    // One tempo for every note: a change between the first note's start and the last
    // one's end is refused.
    void check_tempo(const std::vector<MidiNote>& notes) {
        const std::uint64_t first = notes.front().start;
        std::uint64_t last = 0;
        for (const MidiNote& note : notes) {
            // Notes may still overlap here, so the last one to start need not be the last to end.
            last = std::max(last, note.end);
        }
        tempo_ = clock_.tempo_at(first);
        for (const MidiTempo& change : file_.tempos) {
            // Changes up to the first start are already in `tempo_`, and one at the last end or
            // later affects no note. For notes from tick 480 to 1920, a new tempo at 960 is
            // refused and one at 1920 is not. An event that repeats the same tempo passes.
            if (change.tick > first && change.tick < last && change.microseconds != tempo_) {
                refuse("the tempo changes" + at(change.tick) +
                       ", after the first note: its notes must keep one tempo");
            }
        }
    }

    std::vector<MidiNote> one_at_a_time(std::vector<MidiNote>& notes) const {
        std::size_t longest = 0;  // of the notes so far, the one that ends last
        for (std::size_t i = 1; i < notes.size(); ++i) {
            // As the notes are sorted by start, comparing with the latest end so far finds any
            // overlap. A note that starts exactly where another ends does not overlap it.
            if (notes[i].start < notes[longest].end) {
                refuse("two notes sound at once" + at(notes[i].start) + ": " +
                       key_name(notes[longest].key) + " and " + key_name(notes[i].key));
            }
            if (notes[i].end > notes[longest].end) {
                longest = i;
            }
        }
        return std::move(notes);
    }

    // The highest of the notes that sound at each moment: a note is heard from where it
    // is the highest until a higher one starts or it ends.
    static std::vector<MidiNote> highest_of(const std::vector<MidiNote>& notes) {
        // Sweeps over the ticks where something starts or ends, with `notes` sorted by start and
        // `ends` by end. Key 60 from 0 to 400 and key 64 from 100 to 200 give 60 from 0 to 100, 64
        // from 100 to 200, and 60 again from 200 to 400.
        std::vector<std::pair<std::uint64_t, std::size_t>> ends;  // (tick, note)
        ends.reserve(notes.size());
        for (std::size_t i = 0; i < notes.size(); ++i) {
            ends.emplace_back(notes[i].end, i);
        }
        std::sort(ends.begin(), ends.end());
        // The index keeps two notes of the same key apart, so the end of one does not remove the
        // other.
        std::set<std::pair<int, std::size_t>> sounding;  // (key, note)
        std::vector<MidiNote> heard;
        std::pair<int, std::size_t> top{};  // the note heard, while `hearing`
        bool hearing = false;
        std::size_t next_start = 0;
        std::size_t next_end = 0;
        while (next_end < ends.size()) {
            // Every note ends after it starts, so an end is left while anything is.
            const std::uint64_t end = ends[next_end].first;
            const std::uint64_t tick =
                next_start < notes.size() ? std::min(notes[next_start].start, end) : end;
            // Ends and starts of one tick are both applied before the highest is chosen, so no
            // note of zero length is heard.
            while (next_end < ends.size() && ends[next_end].first == tick) {
                const std::size_t i = ends[next_end++].second;
                sounding.erase({notes[i].key, i});
            }
            while (next_start < notes.size() && notes[next_start].start == tick) {
                sounding.insert({notes[next_start].key, next_start});
                ++next_start;
            }
            // The note heard goes on while it sounds and none is higher.
            const bool goes_on = hearing && sounding.count(top) != 0 &&
                                 sounding.rbegin()->first == top.first;
            // A second note of the same key does not cut off the one heard; if it lasts longer, it
            // is heard once the first has ended.
            if (goes_on) {
                continue;
            }
            if (hearing) {
                heard.back().end = tick;
            }
            hearing = !sounding.empty();
            if (hearing) {
                top = *sounding.rbegin();
                // The end of 0 is filled in when this note gives way. The last end leaves nothing
                // sounding, so the final note is closed too.
                heard.push_back({tick, 0, top.first});
            }
        }
        return heard;
    }

    MidiScore score_of(const std::vector<MidiNote>& notes) {
        const std::uint64_t first = notes.front().start;
        // The greatest common divisor of all offsets from the first start and all lengths; 0 is
        // its neutral start, as gcd(0, n) is n. Notes at 0 to 240, 240 to 360 and 480 to 960 give
        // 120. Lengths are positive, so it does not stay 0.
        std::uint64_t grid = 0;
        const auto on_grid = [&grid](std::uint64_t ticks) {
            if (grid == 0 || ticks % grid != 0) {
                grid = std::gcd(grid, ticks);
            }
        };
        for (const MidiNote& note : notes) {
            on_grid(note.start - first);
            on_grid(note.end - note.start);
        }
        MidiScore read{};
        read.score.notes.reserve(notes.size());
        read.score.heights.reserve(notes.size());
        read.score.durations.reserve(notes.size());
        std::size_t rests = 0;
        std::uint64_t first_rest = 0;
        for (std::size_t i = 0; i < notes.size(); ++i) {
            const bool last = i + 1 == notes.size();
            // A note lasts until the next one starts, which takes in any rest between them. In the
            // example above the second note runs to 480, so the durations are 2, 2 and 4 units.
            const std::uint64_t end = last ? notes[i].end : notes[i + 1].start;
            if (end > notes[i].end) {
                first_rest = rests++ == 0 ? notes[i].end : first_rest;
            }
            // Exact, since both ticks lie a multiple of `grid` after the first start.
            const std::uint64_t units = (end - notes[i].start) / grid;
            // Checked while still 64 bits wide, before the cast to a 32-bit duration.
            if (units > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
                refuse("the note" + at(notes[i].start) + " lasts " + std::to_string(units) +
                       " units of its grid, more than a score holds");
            }
            read.score.notes.push_back(static_cast<Note>(notes[i].key % 12));
            // Key 60 becomes note 0 of height 4, and key 69 note 9 of height 4.
            read.score.heights.push_back(notes[i].key / 12 - 1);
            read.score.durations.push_back(static_cast<std::int32_t>(units));
        }
        // A grid of 120 ticks at 500000 microseconds and 480 ticks a quarter note is a unit of
        // 0.125 s.
        read.unit = static_cast<float>(static_cast<double>(grid) * clock_.seconds_per_tick(tempo_));
        // Tested after the narrowing to float, which can turn a tiny or huge value into 0 or
        // infinity.
        if (!std::isfinite(read.unit) || !(read.unit > 0)) {
            refuse("its grid of " + std::to_string(grid) + " ticks gives no unit in seconds");
        }
        read.score.source = name_;
        if (rests > 0) {
            warnings_.push_back(counted(rests, "rest", "rests") +
                                (rests == 1 ? " joined to the note before it"
                                            : " joined to the notes before them") +
                                " (the first" + at(first_rest) + ")");
        }
        read.warnings = std::move(warnings_);
        return read;
    }

    static std::string counted(std::size_t count, const char* one, const char* many) {
        return std::to_string(count) + " " + (count == 1 ? one : many);
    }

    MidiFile& file_;
    const MidiReading& reading_;
    std::string name_;
    Clock clock_;
    // Set by check_tempo(), which must run before score_of() uses it for the unit.
    std::uint32_t tempo_ = midi_format::default_tempo;
    std::vector<std::string> warnings_;
};

}  // namespace

// `file` is taken by value: Melody empties the chosen track of this copy and refers to it until
// read() returns.
MidiScore melody_of(MidiFile file, const MidiReading& reading, const std::string& name) {
    return Melody(file, reading, name).read();
}

}  // namespace scoretone
