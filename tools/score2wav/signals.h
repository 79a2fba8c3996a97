#pragma once

#include <string>

namespace score2wav {

// SIGINT, SIGTERM and SIGHUP close `descriptor`, remove the hidden temporary and its folder
// named here, if any, and then end the program as the signal would have; installed by the
// first call.
void remove_on_signal(const std::string& temporary, const std::string& folder, int descriptor);

// Lets those signals, if any came while they were held, act now: for a wait that has to
// happen while they are held.
void act_on_held_signals();

// Holds those signals back while it lives, so that a temporary is never made or renamed
// between a signal and its removal.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;
};

}  // namespace score2wav
