/*
 * Collects a file's bytes in one vector: start() makes room, write() appends and take() hands the
 * result over.
 */
#include "output/byte_sink.h"

#include <stdexcept>
#include <string>
#include <utility>

#include <huge_pages.h>

namespace scoretone {

void MemorySink::start(std::uint64_t file_size) {
    // Checked before the cast below, which could cut a 64-bit size short where size_t is narrower.
    if (file_size > bytes_.max_size()) {
        throw std::length_error("a file of " + std::to_string(file_size) +
                                " bytes does not fit in memory here");
    }
    bytes_ = huge_pages::empty_with_room<unsigned char>(static_cast<std::size_t>(file_size));
}

void MemorySink::write(const ByteRun* runs, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        bytes_.insert(bytes_.end(), runs[i].data, runs[i].data + runs[i].size);
    }
}

std::vector<unsigned char> MemorySink::take() {
    return std::exchange(bytes_, {});
}

}  // namespace scoretone
