// Runs a program as a child process that a test stops with a signal, for tests of what a
// stopped run leaves behind:
//
//   ChildProgram render({PROGRAM, "--render", folder});
//   render.wait_until([&] { return files_in(folder) > 0; });
//   EXPECT_EQ(render.stop(SIGTERM), 143);
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct ChildProgramOptions {
    std::filesystem::path error_file = "/dev/null";                // its standard error goes here
    std::vector<std::pair<std::string, std::string>> environment;  // set for it alone
};

class ChildProgram {
  public:
    // Starts arguments[0] with `arguments`; its standard output goes to /dev/null.
    explicit ChildProgram(std::vector<std::string> arguments, ChildProgramOptions options = {})
        : arguments_(std::move(arguments)) {
        std::vector<char*> argv;
        for (std::string& argument : arguments_) argv.push_back(argument.data());
        argv.push_back(nullptr);
        const std::string error_file = options.error_file.string();
        pid_ = fork();
        if (pid_ != 0) return;
        for (const auto& [name, value] : options.environment)
            setenv(name.c_str(), value.c_str(), 1);
        redirect(STDOUT_FILENO, "/dev/null");
        redirect(STDERR_FILENO, error_file.c_str());
        execv(argv[0], argv.data());
        _exit(127);
    }

    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    // A test that gives up early leaves no process behind.
    ~ChildProgram() {
        if (!running()) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }

    // Whether it was started and has not been stopped yet.
    bool running() const { return pid_ > 0; }

    // Asks `ready` every 10 ms until it holds, at most `tries` times; returns its last answer.
    bool wait_until(const std::function<bool()>& ready, int tries = 500) const {
        for (int i = 0; i < tries; ++i) {
            if (ready()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return ready();
    }

    // Sends `signal` and waits for the program to end. Returns its exit status, or -1 when it
    // did not exit by itself (the signal killed it) or was not running.
    int stop(int signal) {
        if (!running()) return -1;
        kill(pid_, signal);
        int status = 0;
        const pid_t ended = waitpid(pid_, &status, 0);
        pid_ = -1;
        return ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    static void redirect(int stream, const char* path) {
        const int file = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (file < 0) _exit(127);
        dup2(file, stream);
        close(file);
    }

    std::vector<std::string> arguments_;
    pid_t pid_ = -1;
};
