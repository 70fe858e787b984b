// play-module's live view in a real terminal: the player runs under tmux, the test sends keys
// and reads the pane back, as a user would see it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <regex>
#include <string>
#include <thread>

#include "host/temporary_folder.h"
#include "tests/support/command_run.h"
#include "tests/support/module_builder.h"

namespace {

// Three positions of four channels, each channel holding a looping sample from row 0 on.
ModuleBuilder held_notes() {
    ModuleBuilder module(4);
    module.orders({0, 1, 2}).patterns(3);
    // Sample numbers run from 1 to 4, one for each channel. Each pattern starts all four notes
    // again on row 0, so the channels are sounding whichever of the three positions is playing.
    for (int c = 0; c < 4; ++c) {
        const auto sample = uint8_t(c + 1);
        module.sample(sample, 32, 48, 0, 32);
        for (int p = 0; p < 3; ++p) module.cell(p, 0, c, {sample, uint8_t(40 + c), 0, 0});
    }
    return module;
}

// Owns one detached tmux session for its lifetime: the constructor starts the player in it and the
// destructor kills it. The process id in the name keeps test processes running at the same time
// out of each other's sessions.
class TerminalSession {
  public:
    explicit TerminalSession(const std::string& arguments)
        : name_("play-module-test-" + std::to_string(::getpid())) {
        // The pane would close with its command, so the sleep keeps it readable after the player
        // ends. The arguments land inside a double-quoted shell string, so a path with spaces
        // needs single quotes.
        run_command("tmux new-session -d -s " + name_ + " -x 80 -y 24 \"SDL_AUDIODRIVER=dummy " +
                    std::string(PLAY_MODULE_PATH) + " " + arguments + "; sleep 30\"");
    }
    ~TerminalSession() { run_command("tmux kill-session -t " + name_ + " 2>/dev/null"); }

    std::string screen() const { return run_command("tmux capture-pane -p -t " + name_).output; }
    // The text goes to tmux unquoted, so a space separates keys: "Space Right" is two presses,
    // sent in that order.
    void keys(const std::string& keys) const {
        run_command("tmux send-keys -t " + name_ + " " + keys);
    }
    // The screen once `holds` is true of it, or the last one seen after 30 s.
    std::string wait_for(const std::function<bool(const std::string&)>& holds) const {
        // Running out of time is not reported, so each caller has to check its condition again on
        // the text returned.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        std::string text = screen();
        while (!holds(text) && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            text = screen();
        }
        return text;
    }

  private:
    std::string name_;
};

// Gives the first number that follows the label and at least one space: "Order   0/3" gives 0. The
// label is used as a regular expression. Without a match the result is -1, which keeps the waits
// going while the view is not drawn yet.
int number_after(const std::string& screen, const std::string& label) {
    std::smatch match;
    if (!std::regex_search(screen, match, std::regex(label + " +([0-9]+)"))) return -1;
    return std::stoi(match[1]);
}

}  // namespace

TEST(TerminalView, PositionPauseOrderStepAndMuteAsTheUserSeesThem) {
    if (std::system("command -v tmux >/dev/null") != 0) GTEST_SKIP() << "tmux is not installed";
    const TemporaryFolder folder("terminal-view");
    const auto module = folder.write("held.fen", held_notes().build());
    const TerminalSession terminal("'" + module.string() + "'");

    std::string screen = terminal.wait_for([](const std::string& s) {
        return number_after(s, "Row") >= 2;  // the rows advance
    });
    ASSERT_GE(number_after(screen, "Row"), 2) << screen;
    EXPECT_NE(screen.find("held.fen"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Order   0/3"), std::string::npos) << screen;
    // Volume 48 of 64: six of the meter's eight marks.
    EXPECT_NE(screen.find("2 ######.."), std::string::npos) << screen;

    terminal.keys("Space");
    screen = terminal.wait_for([](const std::string& s) { return s.find("PAUSED") != s.npos; });
    ASSERT_NE(screen.find("PAUSED"), std::string::npos) << screen;
    const int paused_at = number_after(screen, "Row");
    std::this_thread::sleep_for(std::chrono::milliseconds(600));  // five rows' time
    EXPECT_EQ(number_after(terminal.screen(), "Row"), paused_at);

    // Space ends the pause before Right steps to the next position.
    terminal.keys("Space Right");
    screen = terminal.wait_for([](const std::string& s) { return number_after(s, "Order") == 1; });
    EXPECT_EQ(number_after(screen, "Order"), 1) << screen;

    terminal.keys("F2");
    screen = terminal.wait_for([](const std::string& s) { return s.find("2M") != s.npos; });
    EXPECT_NE(screen.find("2M........"), std::string::npos) << screen;
    // The sample loops, so a meter cleared only once would have time to rise again. Channel 1 must
    // still show its level, as the mute is for channel 2 alone.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    screen = terminal.screen();
    EXPECT_NE(screen.find("2M........"), std::string::npos) << screen;  // and stays at zero
    EXPECT_NE(screen.find("1 ######.."), std::string::npos) << screen;

    terminal.keys("q");
    screen = terminal.wait_for([](const std::string& s) { return s.find("Order") == s.npos; });
    EXPECT_EQ(screen.find("Order"), std::string::npos) << "the view ended: " << screen;
}
