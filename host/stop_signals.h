// SIGINT (Ctrl-C), SIGTERM and SIGHUP ask a front end to stop. The handler only notes the
// signal; runners look at it once a frame (and play-module once a row) and end the run with
// STATUS_SIGNAL + n, so the run unwinds as any other ending does: temporary folders go,
// unfinished output files are removed, and the process exits with 128 + n. A second signal
// of the same kind, should the run not stop, ends the process at once.
#pragma once

#include "host/run.h"

// Installs the handlers. Called before SDL starts, it keeps SDL's own away (SDL only takes
// signals nobody handles, and turns them into a window's close request).
void catch_stop_signals();

// The signal that asked to stop, or 0.
int stop_signal();

// Throws ProgramExit{STATUS_SIGNAL + n} when signal n asked to stop: for frame sinks and the
// other callbacks a run makes.
void stop_if_signalled();

// "SIGINT", "SIGTERM", "SIGHUP" for a status exit_code_for() turns into 128 + n.
const char* signal_name(int status);
