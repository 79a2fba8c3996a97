/*
 * Takes the hardware's thread count within 1 and max_jobs; an unknown count, 0, becomes 1.
 */
#include <scoretone/settings.h>

#include <algorithm>
#include <thread>

namespace scoretone {

unsigned default_jobs() {
    return std::clamp(std::thread::hardware_concurrency(), 1u, max_jobs);
}

}  // namespace scoretone
