/*
 * Turns a checked score into the bytes of a one-track MIDI file, built in memory in a single pass.
 * The unit and then the durations are checked before a byte is written, since the event lengths
 * rely on those limits. Bytes appends each piece in file order, and the track's size, unknown
 * until its last event, is first written as zero and filled in at the end.
 */
#include "formats/midi_writer.h"

#include <cmath>
#include <cstdint>

#include <scoretone/errors.h>
#include <scoretone/settings.h>

#include "formats/file_names.h"
#include "formats/midi_format.h"
#include "formats/pitches.h"
#include "rules/checks.h"

namespace scoretone {

namespace {

namespace format = midi_format;

constexpr std::uint32_t ticks_per_unit = 480;  // one duration unit is a quarter note
constexpr unsigned velocity = 64;
// Rounded down, so a duration up to this limit, times ticks_per_unit, stays within largest_delta.
constexpr std::uint32_t longest_duration = format::largest_delta / ticks_per_unit;

// The microseconds a quarter note of `unit` seconds lasts, refused outside a MIDI tempo.
std::uint32_t tempo_of(float unit) {
    // A unit of 0.5 gives 500000. Rounding comes before the range check, so the value checked is
    // the one written.
    const double microseconds = std::round(static_cast<double>(unit) * 1e6);
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(microseconds >= format::lowest_tempo && microseconds <= format::highest_tempo)) {
        throw SettingError(Setting::unit,
                           "must be 0.000001 to 16.777215 seconds for a MIDI file (a tempo of 1 "
                           "to 16777215 microseconds a quarter note), got " +
                               std::to_string(unit));
    }
    return static_cast<std::uint32_t>(microseconds);
}

class Bytes {
public:
    void tag(const char* four) { bytes_.insert(bytes_.end(), four, four + 4); }

    void big_endian(std::uint32_t value, int size) {
        for (int shift = 8 * (size - 1); shift >= 0; shift -= 8) {
            bytes_.push_back(static_cast<unsigned char>(value >> shift));
        }
    }

    void variable_length(std::uint32_t value) {
        // Four groups of 7 bits hold 28 bits, so `value` must be below 2^28.
        unsigned char groups[4];
        int count = 0;
        // Groups come out lowest first and are written highest first, each but the last with its
        // top bit set: 480 is 3 * 128 + 96, written as 0x83 0x60. The do loop gives zero its one
        // byte.
        do {
            groups[count++] = static_cast<unsigned char>(value & 0x7F);
            value >>= 7;
        } while (value != 0);
        while (count > 1) {
            bytes_.push_back(groups[--count] | 0x80);
        }
        bytes_.push_back(groups[0]);
    }

    void event(std::uint32_t delta, unsigned status, unsigned first, unsigned second) {
        variable_length(delta);
        bytes_.push_back(static_cast<unsigned char>(status));
        bytes_.push_back(static_cast<unsigned char>(first));
        bytes_.push_back(static_cast<unsigned char>(second));
    }

    void meta(unsigned type, const std::string& data) {
        variable_length(0);
        bytes_.push_back(static_cast<unsigned char>(format::meta));
        bytes_.push_back(static_cast<unsigned char>(type));
        variable_length(static_cast<std::uint32_t>(data.size()));
        bytes_.insert(bytes_.end(), data.begin(), data.end());
    }

    std::size_t size() const { return bytes_.size(); }
    void reserve(std::size_t size) { bytes_.reserve(size); }
    // Writes `value` as four bytes at `at`, over what is there.
    void put_size(std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            bytes_[at + i] = static_cast<unsigned char>(value >> (24 - 8 * i));
        }
    }
    // Moves the buffer out, so this is the last call on the object.
    std::vector<unsigned char> take() { return std::move(bytes_); }

private:
    std::vector<unsigned char> bytes_;
};

}  // namespace

std::vector<unsigned char> midi_bytes(const Score& score, float unit) {
    const std::uint32_t tempo = tempo_of(unit);
    const std::string name = stem_of(score.source);
    for (std::size_t i = 0; i < score.durations.size(); ++i) {
        if (static_cast<std::uint32_t>(score.durations[i]) > longest_duration) {
            refuse_duration(score, i,
                            "duration " + std::to_string(score.durations[i]) +
                                " is longer than a MIDI file holds (at most " +
                                std::to_string(longest_duration) + ")");
        }
    }
    Bytes file;
    // A note takes at most 11 bytes: 4 for its note-on, and 3 for its note-off after a delta of up
    // to 4.
    file.reserve(64 + name.size() + 12 * score.notes.size());
    file.tag(format::header_tag);
    file.big_endian(format::header_length, 4);
    file.big_endian(0, 2);  // format 0
    file.big_endian(1, 2);  // one track
    file.big_endian(ticks_per_unit, 2);
    file.tag(format::track_tag);
    const std::size_t size_at = file.size();
    file.big_endian(0, 4);  // the track's size, once known
    file.meta(format::track_name, name);
    // Three bytes, highest first: 500000 is 07 A1 20. The braced list keeps zero bytes, which a C
    // string would end at.
    file.meta(format::set_tempo, std::string{static_cast<char>(tempo >> 16),
                                             static_cast<char>(tempo >> 8),
                                             static_cast<char>(tempo)});
    for (std::size_t i = 0; i < score.notes.size(); ++i) {
        const auto key = static_cast<unsigned>(midi_key(score.notes[i], score.heights[i]));
        // Each note starts as the one before it ends, so its delta is 0 and the note-off's delta
        // carries the length: duration 2 gives 960 ticks.
        file.event(0, format::note_on, key, velocity);
        file.event(static_cast<std::uint32_t>(score.durations[i]) * ticks_per_unit,
                   format::note_off, key, velocity);
    }
    file.meta(format::end_of_track, "");
    // Measured after the end-of-track event, which counts; the four bytes of the size field itself
    // do not.
    const std::size_t track_size = file.size() - size_at - 4;
    if (track_size > UINT32_MAX) {
        throw TooLong("score too long for a MIDI file: its track would be " +
                      std::to_string(track_size) + " bytes, at most " +
                      std::to_string(UINT32_MAX));
    }
    file.put_size(size_at, static_cast<std::uint32_t>(track_size));
    return file.take();
}

}  // namespace scoretone
