// Keeps what libraries print on standard error from the user while SDL looks for a display
// or a sound device: ALSA prints its configuration's failures line by line, a display library
// complains about XDG_RUNTIME_DIR, before SDL returns an error of its own. The runner then
// says once, in its own words, what is missing and what still works.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

class QuietStandardError {
  public:
    QuietStandardError() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int nothing = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && nothing >= 0) dup2(nothing, STDERR_FILENO);
        if (nothing >= 0) close(nothing);
    }
    ~QuietStandardError() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

  private:
    int saved_ = -1;
};
