/*
 * The handler only stores a number, because throwing or cleaning up inside one is not allowed;
 * stop_if_signalled() later throws from ordinary code.
 */
#include "host/stop_signals.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t arrived = 0;

extern "C" void note_signal(int signal) {
    arrived = signal;
}

}  // namespace

void catch_stop_signals() {
    struct sigaction action {};
    action.sa_handler = note_signal;
    // The reset is per signal: SIGTERM after SIGINT is still caught and replaces the stored
    // number.
    action.sa_flags = SA_RESETHAND;  // the second one is the default: the process ends
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int stop_signal() {
    return arrived;
}

void stop_if_signalled() {
    // SIGINT is 2, giving status 0x202 and exit code 130. The number is never cleared, so later
    // calls throw again.
    if (arrived != 0) throw ProgramExit{STATUS_SIGNAL + arrived};
}

const char* signal_name(int status) {
    switch (status - STATUS_SIGNAL) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "a signal";
    }
}
