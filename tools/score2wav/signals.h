#pragma once

#include <string>

namespace score2wav {

// scoretone::ending_signals() close `descriptor`, remove the hidden temporary and its folder
// named here, if any, and then end the program as the signal would have; installed by the
// first call. The library calls it (score2wav's temporary_files) with those signals held.
void remove_on_signal(const std::string& temporary, const std::string& folder, int descriptor);

}  // namespace score2wav
