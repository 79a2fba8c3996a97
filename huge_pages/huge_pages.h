#pragma once

// Large buffers on transparent huge pages. First touching a fresh buffer costs a page fault
// per page; for a buffer of many MiB, 2 MiB pages cut those faults by a factor of 512. The
// kernel backs a range with them on request (MADV_HUGEPAGE), and only pages not yet touched
// benefit, so a buffer is advised between its allocation and its first write. Where the
// platform has no such request (it is Linux's), or the kernel refuses it (transparent huge
// pages set to `never`), the buffer is an ordinary one.

#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace huge_pages {
namespace {

// Below this a buffer holds at most one whole 2 MiB page, not worth a system call.
constexpr std::size_t smallest_advised_bytes = std::size_t{4} << 20;

// Advises huge pages for the whole pages within [data, data + bytes), if that is large.
// The advice is a hint: its result is of no consequence and is ignored.
inline void advise(const void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    if (bytes < smallest_advised_bytes) {
        return;
    }
    const long page_size = sysconf(_SC_PAGESIZE);
    if (page_size <= 0) {
        return;
    }
    const auto page = static_cast<std::uintptr_t>(page_size);
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + page - 1) / page * page;
    const std::uintptr_t last = (begin + bytes) / page * page;
    if (first < last) {
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
#else
    static_cast<void>(data);
    static_cast<void>(bytes);
#endif
}

// An empty vector with room for `count` elements: one allocation, advised before any of
// its elements is written.
template <class T>
std::vector<T> empty_with_room(std::size_t count) {
    std::vector<T> buffer;
    buffer.reserve(count);
    advise(buffer.data(), buffer.capacity() * sizeof(T));
    return buffer;
}

// A copy of `source` of the same length and capacity, as a copy construction gives.
template <class T>
std::vector<T> copy_of(const std::vector<T>& source) {
    std::vector<T> copy = empty_with_room<T>(source.size());
    copy.assign(source.begin(), source.end());
    return copy;
}

}  // namespace
}  // namespace huge_pages
