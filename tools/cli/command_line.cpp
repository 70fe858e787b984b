/*
 * Gives programs one way to parse options and to refuse bad ones. parse_command_line runs CLI11
 * and turns its exceptions into an exit status, with errors printed by usage_error. The other
 * functions build validators that CLI11 runs on an option's text; they return an empty string to
 * accept it or a message to refuse it. Such a message comes back as a parse error and so ends up
 * in the same one-line report.
 */
#include "tools/cli/command_line.h"

#include <charconv>
#include <cmath>
#include <iostream>
#include <sstream>
#include <system_error>

#include "tools/cli/exit_status.h"

namespace {

// Without an exponent for the ranges programs use ("86400", "0.5").
std::string number_text(double value) {
    std::ostringstream text;
    // The default of 6 digits would show a limit of 1234567 as 1.23457e+06.
    text.precision(12);
    text << value;
    return text.str();
}

std::string in_quotes(const std::string& text) {
    return "\"" + text + "\"";
}

}  // namespace

std::optional<int> parse_command_line(CLI::App& app, int argc, char** argv) {
    try {
        app.parse(argc, argv);
        // No value means that parsing succeeded and the program should go on.
        return std::nullopt;
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return EXIT_DONE;
    } catch (const CLI::CallForAllHelp&) {
        std::cout << app.help("", CLI::AppFormatMode::All);
        return EXIT_DONE;
    } catch (const CLI::CallForVersion&) {
        std::cout << app.version() << "\n";
        return EXIT_DONE;
    } catch (const CLI::ParseError& error) {
        // CLI11's help and version exceptions derive from ParseError, so this handler must stay
        // last or --help would be reported as an error.
        return usage_error(app, error.what());
    }
}

int usage_error(const CLI::App& app, const std::string& message) {
    std::cerr << app.get_name() << ": " << message << " (" << app.get_name()
              << " --help lists the options)\n";
    return EXIT_BAD_USAGE;
}

CLI::Validator number_in(double low, double high, const std::string& unit, bool above_low) {
    const std::string allowed = (above_low ? "more than " : "from ") + number_text(low) +
                                (above_low ? " and at most " : " to ") + number_text(high) + " " +
                                unit;
    // The lambda outlives this call, so it captures the limits and the text by value.
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            double value = 0;
            const char* end = text.data() + text.size();
            // from_chars reports where it stopped, so "5s" is refused for not reaching the end. It
            // accepts "nan" and "inf", which the next check must catch: comparisons with a NaN are
            // false and would let it through the range test.
            const auto [stop, error] = std::from_chars(text.data(), end, value);
            if (text.empty() || stop != end ||
                (error != std::errc() && error != std::errc::result_out_of_range))
                return in_quotes(text) + " is not a number; expected " + allowed;
            if (!std::isfinite(value))
                return in_quotes(text) + " is not a finite number; expected " + allowed;
            // For "1e999" from_chars leaves the value at 0, which may lie in the range, so the
            // error code has to be tested as well.
            if (error == std::errc::result_out_of_range || value < low || value > high ||
                (above_low && value == low))
                return in_quotes(text) + " is out of range; expected " + allowed;
            return {};
        },
        "");
}

CLI::Validator whole_number_in(long long low, long long high, const std::string& unit) {
    const std::string allowed = "a whole number of " + unit + " from " + std::to_string(low) +
                                " to " + std::to_string(high);
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            long long value = 0;
            const char* end = text.data() + text.size();
            const auto [stop, error] = std::from_chars(text.data(), end, value);
            if (text.empty() || stop != end ||
                (error != std::errc() && error != std::errc::result_out_of_range)) {
                // This second parse only picks the wording: "2.5" is a number but not a whole one,
                // "abc" is neither.
                double number = 0;
                const bool a_number =
                    !text.empty() && std::from_chars(text.data(), end, number).ptr == end;
                return in_quotes(text) +
                       (a_number ? " is not a whole number" : " is not a number") + "; expected " +
                       allowed;
            }
            if (error == std::errc::result_out_of_range || value < low || value > high)
                return in_quotes(text) + " is out of range; expected " + allowed;
            return {};
        },
        "");
}

CLI::Validator one_of(std::initializer_list<std::string> choices) {
    std::string listed;
    for (const std::string& choice : choices) listed += (listed.empty() ? "" : ", ") + choice;
    // Copied because the array behind an initializer_list may be gone once the call ends, while
    // the validator lives on.
    const std::vector<std::string> allowed(choices);
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            for (const std::string& choice : allowed)
                if (text == choice) return {};
            return in_quotes(text) + " is not allowed; expected one of " + listed;
        },
        "");
}
