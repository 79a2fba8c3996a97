#pragma once

namespace scoretone {

// Holds the ending_signals back on the calling thread while it lives, so that a
// temporary is never made or renamed between a signal and a handler's removal of it.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;
};

// Lets those signals act now, if any came while they were held: for a wait that has to
// happen while they are held.
void act_on_held_signals();

}  // namespace scoretone
