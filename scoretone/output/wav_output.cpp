#include "output/wav_output.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include <wav_format.h>

#include "output/wav_header.h"
#include <scoretone/errors.h>

namespace scoretone {

void write_sound(ByteSink& sink, const std::vector<float>& sound) {
    constexpr std::size_t chunk_samples = 1 << 15;
    const auto header = wav_header(sound.size());
    const ByteRun header_run{header.data(), header.size()};
    sink.write(&header_run, 1);
    std::vector<unsigned char> bytes(wav_format::bytes_per_sample *
                                     std::min(chunk_samples, sound.size()));
    for (std::size_t first = 0; first < sound.size(); first += chunk_samples) {
        const std::size_t count = std::min(chunk_samples, sound.size() - first);
        wav_format::put_pcm16(sound.data() + first, count, bytes.data());
        const ByteRun run{bytes.data(), wav_format::bytes_per_sample * count};
        sink.write(&run, 1);
    }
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
