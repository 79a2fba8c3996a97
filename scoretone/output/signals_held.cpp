/*
 * Blocks the ending signals on the calling thread while a SignalsHeld lives; one that comes
 * meanwhile stays pending until unblocked.
 */
#include "output/signals_held.h"

#include <csignal>

#include <pthread.h>

#include "vocabulary/ending_signals.h"

namespace scoretone {

namespace {

sigset_t ending_signal_set() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : ending_signal_numbers) {
        sigaddset(&set, signal);
    }
    return set;
}

}  // namespace

SignalsHeld::SignalsHeld() {
    const sigset_t set = ending_signal_set();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

SignalsHeld::~SignalsHeld() {
    const sigset_t set = ending_signal_set();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void act_on_held_signals() {
    const sigset_t set = ending_signal_set();
    sigset_t held;
    // A pending signal is delivered here, before the call returns; the mask saved in `held` then
    // puts the block back.
    pthread_sigmask(SIG_UNBLOCK, &set, &held);
    pthread_sigmask(SIG_SETMASK, &held, nullptr);
}

}  // namespace scoretone
