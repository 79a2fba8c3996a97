// Runs the reader with each of its allocations failing in turn, through a replacement of
// the global operator new, and checks that the lists always stay of equal length.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include <scoretone/staffreader.h>

namespace {

long allocations_until_failure = -1;  // -1: never fail

}  // namespace

void* operator new(std::size_t size) {
    if (allocations_until_failure == 0) {
        allocations_until_failure = -1;
        throw std::bad_alloc();
    }
    if (allocations_until_failure > 0) {
        --allocations_until_failure;
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

// The pair matches the operator new above; g++ cannot see that under instrumentation.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

TEST(AllocationFailure, NeverLeavesTheListsOfUnequalLength) {
    const auto path = std::filesystem::path(::testing::TempDir()) / "allocation_failure.txt";
    {
        std::ofstream out(path);
        for (int i = 0; i < 100; ++i) {
            out << "A 4 " << i + 1 << "\n";
        }
    }
    bool completed = false;
    for (long failing = 0; !completed; ++failing) {
        std::vector<Note> notes(3, Note::B);
        std::vector<int> heights(3, 1);
        std::vector<int> durations(5, 2);
        allocations_until_failure = failing;
        try {
            parse_music_file(path.string(), notes, heights, durations);
            completed = true;
        } catch (const std::bad_alloc&) {
        }
        allocations_until_failure = -1;
        if (notes.size() != 3 || durations.size() != 5) {
            ASSERT_EQ(notes.size(), heights.size()) << "allocation " << failing;
            ASSERT_EQ(notes.size(), durations.size()) << "allocation " << failing;
        }
    }
    EXPECT_TRUE(completed);
    std::filesystem::remove(path);
}

}  // namespace
