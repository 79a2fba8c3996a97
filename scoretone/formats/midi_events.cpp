/*
 * Turns the bytes of a MIDI file into tracks of timed notes and one list of tempo events.
 * parse_midi_events checks the header, then walks the chunks and gives each track chunk to a new
 * TrackReader, which decodes its events in place and pairs note-ons with note-offs. The pairing
 * goes through one Sounding table that the tracks use in turn, so a read must leave it empty for
 * the next. Tempo events of all tracks land in one list, which is sorted once the last track is
 * read. Input that breaks the format throws std::runtime_error.
 */
#include "formats/midi_events.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "formats/midi_format.h"

namespace scoretone {

namespace {

namespace format = midi_format;

[[noreturn]] void refuse(const std::string& reason, std::size_t at) {
    throw std::runtime_error(reason + " at byte " + std::to_string(at));
}

// The notes that sound, by channel and key: their starts, earliest first from `head`.
struct Sounding {
    // Starts before `head` are already paired with an end. They stay in place until the track
    // ends, so taking the earliest moves nothing.
    struct Starts {
        std::vector<std::uint64_t> ticks;
        std::size_t head = 0;
    };
    // Indexed by channel * 128 + key: key 60 of channel 2 is entry 316.
    std::array<Starts, 16 * 128> keys{};
    std::vector<std::size_t> struck;  // the keys with notes since the track began
};

// Reads a track chunk's events, one at a time, in place.
class TrackReader {
public:
    TrackReader(const unsigned char* data, std::size_t size, std::size_t offset,
                Sounding& sounding)
        : data_(data), size_(size), offset_(offset), sounding_(sounding) {}

    // Delta times add up to `tick`, counted from the track's start. The loop stops at an
    // end-of-track event or when the data runs out, so a track without that event is read too.
    MidiTrack read(std::vector<MidiTempo>& tempos) {
        MidiTrack track;
        bool named = false;
        std::uint64_t tick = 0;
        unsigned running = 0;  // the status a data byte continues; 0 for none
        while (at_ < size_) {
            tick += variable_length();
            unsigned status = byte();
            if (status < 0x80) {
                if (running == 0) {
                    refuse("a data byte with no status before it", offset_ + at_ - 1);
                }
                // Running status: after 90 3C 40, the bytes 10 3E 40 are a delta of 16 and another
                // note-on, for key 3E. The 3E was read as a status, so it is put back for
                // data_byte().
                --at_;  // the byte is the event's first data byte
                status = running;
            }
            if (status == format::meta) {
                running = 0;
                const unsigned type = byte();
                const std::string_view data = bytes(variable_length());
                if (type == format::end_of_track) {
                    // The event's own delta is already in `tick`, so notes still held last until
                    // it.
                    break;
                }
                if (type == format::set_tempo) {
                    tempos.push_back({tick, tempo(data)});
                } else if (type == format::track_name && !named) {
                    track.name.assign(data);
                    named = true;
                }
            } else if (status == format::sysex || status == format::sysex_continued) {
                running = 0;
                // Called for its bounds check and to step over the data.
                bytes(variable_length());
            } else if (status >= 0xF0) {
                refuse("an event of status " + std::to_string(status) + " that no MIDI file holds",
                       offset_ + at_ - 1);
            } else {
                running = status;
                channel_message(status, tick, track);
            }
        }
        // Notes never turned off end with the track.
        for (const std::size_t key : sounding_.struck) {
            Sounding::Starts& starts = sounding_.keys[key];
            for (std::size_t i = starts.head; i < starts.ticks.size(); ++i) {
                track.notes.push_back({starts.ticks[i], tick, static_cast<int>(key % 128)});
            }
            // channel_message() lists a key in `struck` when its ticks are empty, so both must be
            // cleared together for the next track.
            starts.ticks.clear();
            starts.head = 0;
        }
        sounding_.struck.clear();
        return track;
    }

private:
    // The data bytes are read even for kinds that are then ignored, or the next delta time would
    // be read from the wrong place. Program change (C0) and channel pressure (D0) have one data
    // byte, the other kinds two.
    void channel_message(unsigned status, std::uint64_t tick, MidiTrack& track) {
        const unsigned kind = status & 0xF0;
        const bool one_data_byte = kind == 0xC0 || kind == 0xD0;
        const unsigned first = data_byte();
        const unsigned second = one_data_byte ? 0 : data_byte();
        if (kind != format::note_on && kind != format::note_off) {
            return;
        }
        const std::size_t key = (status & 0x0F) * 128 + first;
        Sounding::Starts& starts = sounding_.keys[key];
        // A note-on of velocity 0 counts as a note-off. With starts at 0 and 10 on one key, ends
        // at 20 and 30 give the notes 0 to 20 and 10 to 30; an end with no start left is ignored.
        if (kind == format::note_on && second > 0) {
            if (starts.ticks.empty()) {
                sounding_.struck.push_back(key);
            }
            starts.ticks.push_back(tick);
        } else if (starts.head < starts.ticks.size()) {
            // The earliest of the key's notes that still sound ends first.
            track.notes.push_back({starts.ticks[starts.head++], tick, static_cast<int>(first)});
        }
    }

    std::uint32_t tempo(std::string_view data) const {
        if (data.size() != format::tempo_length) {
            refuse("a tempo event of " + std::to_string(data.size()) + " bytes, not 3",
                   offset_ + at_);
        }
        // Three bytes, highest first: 07 A1 20 is 500000.
        const std::uint32_t microseconds = format::big_endian(
            reinterpret_cast<const unsigned char*>(data.data()), format::tempo_length);
        if (microseconds < format::lowest_tempo) {
            refuse("a tempo of 0 microseconds a quarter note", offset_ + at_);
        }
        return microseconds;
    }

    unsigned byte() {
        if (at_ >= size_) {
            refuse("the track is cut short", offset_ + at_);
        }
        return data_[at_++];
    }

    // The limit of 127 also keeps channel * 128 + key inside the table of Sounding.
    unsigned data_byte() {
        const unsigned value = byte();
        if (value >= 0x80) {
            refuse("a data byte above 127", offset_ + at_ - 1);
        }
        return value;
    }

    // A variable-length quantity: at most four bytes of seven bits each.
    std::uint32_t variable_length() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const unsigned next = byte();
            // The top bit says that another byte follows: 81 48 is 1 * 128 + 72 = 200. Four bytes
            // give 28 bits, so the value cannot overflow.
            value = (value << 7) | (next & 0x7F);
            if (next < 0x80) {
                return value;
            }
        }
        refuse("a number longer than four bytes", offset_ + at_ - 1);
    }

    std::string_view bytes(std::uint32_t count) {
        // Compared with what is left, as `at_` does not pass `size_` and the subtraction cannot
        // wrap; a sum with `count` might.
        if (count > size_ - at_) {
            refuse("the track is cut short", offset_ + size_);
        }
        const std::string_view taken(reinterpret_cast<const char*>(data_ + at_), count);
        at_ += count;
        return taken;
    }

    const unsigned char* data_;
    std::size_t size_;
    std::size_t offset_;  // of the chunk's data in the file, for messages
    std::size_t at_ = 0;
    Sounding& sounding_;
};

}  // namespace

MidiFile parse_midi_events(std::string_view bytes) {
    const auto* const data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    const std::size_t chunk_head = 8;
    if (size < chunk_head || std::memcmp(data, format::header_tag, 4) != 0) {
        throw std::runtime_error("not a MIDI file: it does not begin with \"MThd\"");
    }
    const std::uint32_t header_size = format::big_endian(data + 4, 4);
    if (header_size < format::header_length) {
        refuse("a header of " + std::to_string(header_size) + " bytes, not 6", 4);
    }
    // With the check before it, this ensures that bytes 8 to 13, read next, exist. A header longer
    // than 6 bytes is accepted and its rest skipped.
    if (size - chunk_head < header_size) {
        refuse("the file is cut short in its header", size);
    }
    const std::uint32_t kind = format::big_endian(data + 8, 2);
    const std::uint32_t track_count = format::big_endian(data + 10, 2);
    MidiFile file;
    file.division = static_cast<std::uint16_t>(format::big_endian(data + 12, 2));
    if (kind > 1) {
        throw std::runtime_error("MIDI files of format " + std::to_string(kind) +
                                 " are not read, only of format 0 and 1");
    }
    if (file.division == 0) {
        refuse("a division of 0 ticks", 12);
    }
    std::size_t at = chunk_head + header_size;
    const auto sounding = std::make_unique<Sounding>();
    // Chunks of other kinds do not count towards the announced tracks, and what follows the last
    // announced track is not read. `at` stays within `size`, so the subtractions below cannot
    // wrap.
    while (file.tracks.size() < track_count) {
        if (size - at < chunk_head) {
            throw std::runtime_error("the file is cut short: " + std::to_string(track_count) +
                                     " tracks announced, " + std::to_string(file.tracks.size()) +
                                     " found");
        }
        const std::uint32_t length = format::big_endian(data + at + 4, 4);
        if (size - at - chunk_head < length) {
            refuse("the file is cut short in a chunk of " + std::to_string(length) + " bytes", at);
        }
        const bool track = std::memcmp(data + at, format::track_tag, 4) == 0;
        at += chunk_head;
        if (track) {  // chunks of other kinds are skipped, as the format asks
            file.tracks.push_back(TrackReader(data + at, length, at, *sounding).read(file.tempos));
        }
        // Steps by the chunk's stated length, not by where its reader stopped, which may be
        // earlier.
        at += length;
    }
    // Stable, so that of several tempo events at one tick the last in the file comes last and
    // takes effect.
    std::stable_sort(file.tempos.begin(), file.tempos.end(),
                     [](const MidiTempo& a, const MidiTempo& b) { return a.tick < b.tick; });
    return file;
}

}  // namespace scoretone
