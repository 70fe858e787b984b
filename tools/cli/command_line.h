// Command lines read the same way by every program: an error is one line naming the option,
// the value and what is allowed, and ends the program with EXIT_BAD_USAGE.
#pragma once

#include <CLI/CLI.hpp>
#include <initializer_list>
#include <optional>
#include <string>

// Parses `argv` into `app`. Returns the exit status when the program should end at once: 0
// after --help or --version (printed), EXIT_BAD_USAGE after an error, printed on standard
// error as "PROGRAM: what is wrong" with a pointer to --help.
std::optional<int> parse_command_line(CLI::App& app, int argc, char** argv);

// Prints "PROGRAM: `message` (PROGRAM --help lists the options)" on standard error and returns
// EXIT_BAD_USAGE: for what a program finds wrong with its options after parsing them.
int usage_error(const CLI::App& app, const std::string& message);

// Checks for numeric options, run on the text as typed, so that "abc", "nan" and "1e999" are
// named as what they are rather than as some other number. `unit` says what the number
// counts ("seconds"). A range is closed, or open at `low` when `above_low` is set.
CLI::Validator number_in(double low, double high, const std::string& unit, bool above_low = false);
CLI::Validator whole_number_in(long long low, long long high, const std::string& unit);
// One of the words or numbers listed.
CLI::Validator one_of(std::initializer_list<std::string> choices);
