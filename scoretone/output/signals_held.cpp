#include "output/signals_held.h"

#include <csignal>
#include <initializer_list>

#include <pthread.h>

namespace scoretone {

namespace {

sigset_t ending_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaddset(&set, signal);
    }
    return set;
}

}  // namespace

SignalsHeld::SignalsHeld() {
    const sigset_t set = ending_signals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

SignalsHeld::~SignalsHeld() {
    const sigset_t set = ending_signals();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void act_on_held_signals() {
    const sigset_t set = ending_signals();
    sigset_t held;
    pthread_sigmask(SIG_UNBLOCK, &set, &held);
    pthread_sigmask(SIG_SETMASK, &held, nullptr);
}

}  // namespace scoretone
