// Keeps what a parser prints (help, version, one-line errors) off the fuzzer's output while a
// target runs it: std::cout writes into nothing and std::cerr into a string the target can
// check, until this goes.
#pragma once

#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>

class QuietConsole {
  public:
    QuietConsole() : out_(std::cout.rdbuf(&nothing_)), err_(std::cerr.rdbuf(&errors_)) {}
    ~QuietConsole() {
        std::cout.rdbuf(out_);
        std::cerr.rdbuf(err_);
    }
    QuietConsole(const QuietConsole&) = delete;
    QuietConsole& operator=(const QuietConsole&) = delete;

    // What went to standard error so far.
    std::string errors() const { return errors_.str(); }

  private:
    struct Nothing : std::streambuf {
        int overflow(int c) override { return c; }
    };
    Nothing nothing_;
    std::stringbuf errors_;
    std::streambuf* out_;
    std::streambuf* err_;
};
