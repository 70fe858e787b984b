// Keeps what a parser prints (help, version, one-line errors) off the fuzzer's output while a
// target runs it: std::cout and std::cerr write into nothing until this goes.
#pragma once

#include <iostream>
#include <streambuf>

class QuietConsole {
  public:
    QuietConsole() : out_(std::cout.rdbuf(&nothing_)), err_(std::cerr.rdbuf(&nothing_)) {}
    ~QuietConsole() {
        std::cout.rdbuf(out_);
        std::cerr.rdbuf(err_);
    }
    QuietConsole(const QuietConsole&) = delete;
    QuietConsole& operator=(const QuietConsole&) = delete;

  private:
    struct Nothing : std::streambuf {
        int overflow(int c) override { return c; }
    };
    Nothing nothing_;
    std::streambuf* out_;
    std::streambuf* err_;
};
