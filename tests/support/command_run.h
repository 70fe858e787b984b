// Runs a command line through the shell, for tests of the programs as users run them.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

struct CommandRun {
    int exit_code = -1;  // -1 when the command did not exit by itself
    std::string output;  // what it printed on standard output
};

// Append "2>&1 >/dev/null" to `command` to read its standard error instead.
inline CommandRun run_command(const std::string& command) {
    CommandRun result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) result.output += buffer;
    const int status = pclose(pipe);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
