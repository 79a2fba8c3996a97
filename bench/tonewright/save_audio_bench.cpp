#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio_file.h"
#include "side_by_side.h"
#include <scoretone/tonewright.h>

namespace {

// A tone that runs a little beyond [-1, 1], so that clamping takes part.
std::vector<float> test_sound(int samples) {
    std::vector<float> sound(static_cast<std::size_t>(samples));
    for (int i = 0; i < samples; ++i) {
        sound[i] = static_cast<float>(1.1 * std::sin(0.0627 * i));
    }
    return sound;
}

// The floor: the samples converted to 16 bits as the WAV kit converts them, into a buffer
// of 2N bytes, which are written with one write. No header.
bool write_pcm16(const std::string& path, const std::vector<float>& sound, std::int16_t* pcm) {
    for (std::size_t i = 0; i < sound.size(); ++i) {
        pcm[i] = wav_format::to_pcm16(sound[i]);
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        return false;
    }
    const auto size = static_cast<ssize_t>(sound.size() * sizeof(std::int16_t));
    const bool written = ::write(fd, pcm, static_cast<std::size_t>(size)) == size;
    return ::close(fd) == 0 && written;
}

// Arguments: the number of samples, which is also what an item is; and how many copies of
// the sound the floor makes before it writes: 0 for the bare floor, 2 for the two that the
// WAV kit's design holds (the channel list and the kit's own copy), which shows what the
// copies alone cost. Both files go to the same folder of the temporary file system.
void save_audio_vs_floor(benchmark::State& state) {
    const auto samples = static_cast<int>(state.range(0));
    const bool floor_copies = state.range(1) != 0;
    const std::vector<float> sound = test_sound(samples);
    const auto dir = std::filesystem::temp_directory_path();
    const std::string floor_path = (dir / "tonewright_bench_floor.pcm").string();
    const std::string path = (dir / "tonewright_bench.wav").string();
    run_side_by_side(
        state, samples, batch_for(samples, 1'000'000),
        [&] {
            const std::unique_ptr<std::int16_t[]> pcm(new std::int16_t[sound.size()]);
            bool written = false;
            if (floor_copies) {
                const std::vector<float> channel(sound);
                const std::vector<float> kit_copy(channel);
                benchmark::DoNotOptimize(kit_copy.data());
                written = write_pcm16(floor_path, kit_copy, pcm.get());
            } else {
                written = write_pcm16(floor_path, sound, pcm.get());
            }
            if (!written) {
                state.SkipWithError("cannot write the floor's file");
            }
        },
        [&] { save_audio(path, sound); });
    std::filesystem::remove(floor_path);
    std::filesystem::remove(path);
}

BENCHMARK(save_audio_vs_floor)
    ->ArgNames({"samples", "floor_copies"})
    ->Args({100'000, 0})
    ->Args({1'000'000, 0})
    ->Args({10'000'000, 0})
    ->Args({10'000'000, 2})
    ->Apply(side_by_side_settings)
    ->Unit(benchmark::kMillisecond);

}  // namespace
