/*
 * Turns a sound into 16-bit bytes a chunk at a time and passes them through a WavWriter to a
 * ByteSink, which may be a FileSink that names its path in write errors.
 */
#include "output/wav_output.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include <wav_format.h>

#include "output/wav_writer.h"
#include <scoretone/errors.h>

namespace scoretone {

void write_sound(ByteSink& sink, const std::vector<float>& sound) {
    constexpr std::size_t chunk_samples = 1 << 15;
    WavWriter writer(sink, sound.size());
    for (std::size_t first = 0; first < sound.size(); first += chunk_samples) {
        // The last chunk may be short: 70000 samples go as 32768, 32768 and 4464.
        const std::size_t count = std::min(chunk_samples, sound.size() - first);
        std::vector<unsigned char> bytes(wav_format::bytes_per_sample * count);
        wav_format::put_pcm16(sound.data() + first, count, bytes.data());
        // Moving the vector keeps its buffer where it is, so the pointer given to add stays good.
        if (writer.add(bytes.data(), bytes.size())) {
            writer.keep_until_written(std::move(bytes));
        }
    }
    writer.finish();
}

FileSink::FileSink(int descriptor, std::string path, InterruptionPoint interruption_point)
    : sink_(descriptor, std::move(interruption_point)), path_(std::move(path)) {}

void FileSink::write(const ByteRun* runs, std::size_t count) {
    try {
        sink_.write(runs, count);
    } catch (const std::system_error& error) {
        throw FileError(FileError::Action::write, path_, error.code().value());
    }
}

}  // namespace scoretone
