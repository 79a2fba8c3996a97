/*
 * Parses MIDI bytes into events, then makes the melody from them.
 */
#include "pipeline/midi_input.h"

#include <optional>
#include <stdexcept>
#include <utility>

#include <scoretone/errors.h>

#include "formats/midi_events.h"
#include "formats/midi_melody.h"

namespace scoretone {

MidiScore read_midi_bytes(std::string_view bytes, const MidiReading& reading,
                          const std::string& name) {
    MidiFile file;
    try {
        file = parse_midi_events(bytes);
    } catch (const std::runtime_error& error) {
        // Only the parser's runtime errors are turned into a ScoreError with the name; melody_of
        // runs outside the try.
        throw ScoreError(error.what(), name, std::nullopt);
    }
    return melody_of(std::move(file), reading, name);
}

}  // namespace scoretone
