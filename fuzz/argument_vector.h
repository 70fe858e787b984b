// A command line from fuzz input: the arguments after the program's name, each ended by a NUL
// byte (the last one need not be), as the command-line targets read them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ArgumentVector {
  public:
    ArgumentVector(const char* program, const uint8_t* data, size_t size) : arguments_{program} {
        std::string argument;
        for (size_t i = 0; i < size; ++i) {
            if (data[i] == 0) {
                arguments_.push_back(argument);
                argument.clear();
            } else {
                argument += char(data[i]);
            }
        }
        if (!argument.empty()) arguments_.push_back(argument);
        for (std::string& text : arguments_) argv_.push_back(text.data());
        argv_.push_back(nullptr);
    }
    ArgumentVector(const ArgumentVector&) = delete;
    ArgumentVector& operator=(const ArgumentVector&) = delete;

    int argc() const { return int(arguments_.size()); }
    char** argv() { return argv_.data(); }

    // Whether some argument holds a line break: an error that quotes it spans lines.
    bool has_line_break() const {
        for (const std::string& text : arguments_)
            if (text.find('\n') != std::string::npos) return true;
        return false;
    }

  private:
    std::vector<std::string> arguments_;
    std::vector<char*> argv_;
};
