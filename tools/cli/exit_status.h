// The exit statuses of every program of the project (Fenwaldo.exe, play-module, mod2fen).
#pragma once

constexpr int EXIT_DONE = 0;
constexpr int EXIT_BAD_INPUT = 1;      // the input could not be used (or an output not written)
constexpr int EXIT_BAD_USAGE = 2;      // the command line is not understood
constexpr int EXIT_RUN_LIMIT = 3;      // a run limit was reached before the run's natural end
constexpr int EXIT_SIGNAL_BASE = 128;  // 128 + n: stopped by signal n (130 for SIGINT)

// The sentence --help and the README give.
constexpr const char* EXIT_STATUS_HELP =
    "Exit status: 0 done, 1 the input could not be used, 2 bad usage, 3 a run limit reached, "
    "128+n stopped by signal n (130 Ctrl-C, 143 SIGTERM, 129 SIGHUP).";
