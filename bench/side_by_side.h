#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

// Times a step against its floor in the same iterations: each iteration runs `floor` and
// `subject` `batch` times each, one after the other, in alternating order, so that both
// see the machine in the same state and its noise cancels in the ratio. The reported
// time is the subject's; register the benchmark with ->Apply(side_by_side_settings).
//
// Counters: ns_per_item and floor_ns_per_item, the cost of one item (what an item is,
// the benchmark says through `items_per_call`), and ratio, subject time over floor time.
template <class Floor, class Subject>
void run_side_by_side(benchmark::State& state, std::int64_t items_per_call, int batch,
                      Floor&& floor, Subject&& subject) {
    const auto seconds_for = [batch](auto& work) {
        const auto start = std::chrono::steady_clock::now();
        for (int k = 0; k < batch; ++k) {
            work();
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    double floor_seconds = 0.0;
    double subject_seconds = 0.0;
    bool floor_first = true;
    for (auto _ : state) {
        double seconds = 0.0;
        if (floor_first) {
            floor_seconds += seconds_for(floor);
            seconds = seconds_for(subject);
        } else {
            seconds = seconds_for(subject);
            floor_seconds += seconds_for(floor);
        }
        floor_first = !floor_first;
        subject_seconds += seconds;
        state.SetIterationTime(seconds);
    }
    const double items = static_cast<double>(state.iterations()) * batch * items_per_call;
    state.SetItemsProcessed(static_cast<std::int64_t>(items));
    state.counters["ns_per_item"] = subject_seconds * 1e9 / items;
    state.counters["floor_ns_per_item"] = floor_seconds * 1e9 / items;
    state.counters["ratio"] = subject_seconds / floor_seconds;
}

// Manual time (the subject's), and three repetitions reported as their mean, median,
// standard deviation and coefficient of variation.
inline void side_by_side_settings(benchmark::internal::Benchmark* benchmark) {
    benchmark->UseManualTime()->Repetitions(3)->ReportAggregatesOnly(true);
}

// For a subject much cheaper than its floor, whose iterations would otherwise run until
// the subject alone had taken the usual half second.
inline void cheap_subject_settings(benchmark::internal::Benchmark* benchmark) {
    side_by_side_settings(benchmark);
    benchmark->MinTime(0.02);
}

// How many calls of `items_per_call` items make a timed stretch of at least `min_items`,
// long enough for the clock's own cost to vanish.
inline int batch_for(std::int64_t items_per_call, std::int64_t min_items) {
    if (items_per_call <= 0 || items_per_call >= min_items) {
        return 1;
    }
    return static_cast<int>(min_items / items_per_call);
}
