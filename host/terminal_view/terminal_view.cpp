/*
 * Draws a module player's state on a curses screen and turns key presses into player commands. The
 * constructor puts the terminal into curses mode and the destructor restores it, so the view must
 * be destroyed before the terminal is used normally again. show() limits how often draw() repaints
 * the whole screen, while keys() empties the waiting input on each call. All drawing goes through
 * put() to the one global screen of curses, and reaches the terminal at the refresh that ends
 * draw().
 */
#include "host/terminal_view/terminal_view.h"

#include <curses.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "host/optional_part.h"
#include "host/play_module/pattern_text.h"
#include "host/play_module/terminal_view_part.h"

namespace {

// Pairs start at 1 because curses keeps pair 0 for the default colours.
enum ColourPair : short { PLAIN = 1, METER, MUTED, HEADING };

constexpr int ROW_NUMBER_WIDTH = 3;  // "17 "

// Text at a place, cut at the right edge.
void put(int y, int x, const std::string& text, attr_t attributes = A_NORMAL) {
    const int width = getmaxx(stdscr);
    // Callers may compute rows a small terminal does not have; those are skipped here, so they
    // need no checks of their own.
    if (y < 0 || y >= getmaxy(stdscr) || x >= width) return;
    attron(attributes);
    mvaddnstr(y, x, text.c_str(), width - x);
    attroff(attributes);
}

// How wide a channel's column is: with the instrument when every channel fits that way.
int column_width(int channels, int screen_width, bool& with_instrument) {
    // A cell of 10 and its separator take 11 columns. Four channels need 3 + 44 = 47 and fit in
    // 80; eight need 91, so they drop the instrument and use cells of 7.
    with_instrument = ROW_NUMBER_WIDTH + channels * 11 <= screen_width;
    return with_instrument ? 10 : 7;
}

void draw_meters(int y, const PlayerStatus& status, const PlayerSteering& steering, int width) {
    for (int c = 0; c < status.channel_count; ++c) {
        // The same step as a pattern cell with its separator, which keeps each meter above its
        // channel's column.
        const int x = ROW_NUMBER_WIDTH + c * (width + 1);
        const bool muted = (steering.control().muted >> c & 1) != 0;
        put(y, x, std::to_string(c + 1) + (muted ? "M" : " "),
            COLOR_PAIR(muted ? MUTED : HEADING) | A_BOLD);
        const int bar = width - 2;
        // Rounded up, so any sound shows: with a bar of 8, level 1 gives 71 / 64 = 1 mark and
        // level 64 gives all 8. Levels must stay within 0..64, or the count of dots below goes
        // negative.
        const int filled = muted ? 0 : (status.level[c] * bar + 63) / 64;
        put(y, x + 2, std::string(size_t(filled), '#'), COLOR_PAIR(METER) | A_BOLD);
        put(y, x + 2 + filled, std::string(size_t(bar - filled), '.'), COLOR_PAIR(PLAIN));
    }
}

void draw_pattern(int top, int bottom, const LiveScreen& screen, const PlayerStatus& status,
                  int width, bool with_instrument) {
    const modconv::NativeModule& module = screen.song->module;
    const PatternWindow at = pattern_window(status);
    if (at.pattern >= module.pattern_count) return;
    const int middle = (top + bottom) / 2;
    for (int y = top; y <= bottom; ++y) {
        const int row = at.row + (y - middle);
        // Lines before row 0 or after row 63 stay blank; neighbouring patterns are not shown.
        if (row < 0 || row >= 64) continue;
        const bool playing = row == at.row;
        const attr_t attributes = playing ? A_REVERSE | A_BOLD : A_NORMAL;
        char number[8];
        std::snprintf(number, sizeof number, "%02d ", row);
        std::string line = number;
        for (int c = 0; c < module.channel_count; ++c) {
            line += cell_text(module.cell(at.pattern, row, c), with_instrument);
            line += c + 1 < module.channel_count ? "|" : "";
        }
        // Padding makes the highlight of the playing row reach the full width. The max keeps
        // resize from cutting a line that is already longer.
        line.resize(std::max<size_t>(line.size(),
                                     size_t(ROW_NUMBER_WIDTH + module.channel_count * (width + 1))),
                    ' ');
        put(y, 0, line, attributes);
    }
}

void draw_help(int top, int bottom) {
    put(top, 2, "Keys", A_BOLD);
    int y = top + 1;
    for (const KeyHelp& help : PLAYER_KEY_HELP) {
        // On a short terminal the list is cut off, so it does not run into the key line at the
        // bottom.
        if (y > bottom) break;
        put(y, 4, std::string(help.keys), A_BOLD);
        put(y++, 32, std::string(help.does));
    }
}

}  // namespace

TerminalView::TerminalView() {
    if (initscr() == nullptr) throw std::runtime_error("cannot drive this terminal");
    cbreak();
    noecho();
    // getch() then returns ERR at once when no key waits, which ends the loop in keys() and keeps
    // it from blocking playback. keypad() makes arrows and function keys arrive as single codes.
    nodelay(stdscr, TRUE);
    keypad(stdscr, TRUE);
    set_escdelay(25);  // Escape alone quits without waiting a second for a sequence
    curs_set(0);
    if (has_colors()) {
        start_color();
        // Allows -1 in the pairs below, meaning the terminal's own colour.
        use_default_colors();
        init_pair(PLAIN, -1, -1);
        init_pair(METER, COLOR_GREEN, -1);
        init_pair(MUTED, COLOR_RED, -1);
        init_pair(HEADING, COLOR_CYAN, -1);
    }
}

TerminalView::~TerminalView() {
    endwin();
}

void TerminalView::show(const LiveScreen& screen, const PlayerStatus& status,
                        const PlayerSteering& steering) {
    constexpr auto REDRAW_EVERY = std::chrono::milliseconds(100);
    const auto now = std::chrono::steady_clock::now();
    // A status that comes within 100 ms of the last drawing is dropped, not kept for later. The
    // steady clock keeps a change of the system time from stalling the display.
    if (now < next_draw_) return;
    next_draw_ = now + REDRAW_EVERY;
    draw(screen, status, steering);
}

void TerminalView::draw(const LiveScreen& screen, const PlayerStatus& status,
                        const PlayerSteering& steering) {
    // erase() only blanks the curses buffer; refresh() then sends just what differs from the last
    // screen, which avoids flicker.
    erase();
    const int height = getmaxy(stdscr);
    const int screen_width = getmaxx(stdscr);
    std::string file = "play-module  " + screen.song->file.filename().string();
    if (screen.file_count > 1)
        file += "  (" + std::to_string(screen.file_number) + "/" +
                std::to_string(screen.file_count) + ")";
    put(0, 0, file, A_BOLD);
    // Drawn after the file name so that it stays visible over a long one.
    if (steering.paused()) put(0, std::max(0, screen_width - 8), "PAUSED", A_BOLD | A_REVERSE);
    put(1, 0,
        "Title: " + screen.song->title + "   Format: " + screen.song->format +
            (screen.song->converted ? " (converted)" : ""));
    put(2, 0, "Card: " + screen.card);
    put(3, 0, position_text(status, screen), COLOR_PAIR(HEADING) | A_BOLD);

    bool with_instrument = true;
    // One width serves both the meters and the pattern, so they line up.
    const int width = column_width(status.channel_count, screen_width, with_instrument);
    draw_meters(5, status, steering, width);
    const int top = 6;
    // The last line is left for the key summary.
    const int bottom = height - 2;
    if (steering.help_shown())
        draw_help(top, bottom);
    else
        draw_pattern(top, bottom, screen, status, width, with_instrument);
    put(height - 1, 0,
        "? keys  Space pause  Left/Right order  +/- level  F1-F8 mute  n/p file  q quit", A_DIM);
    refresh();
}

std::vector<PlayerKey> TerminalView::keys(bool effects) {
    std::vector<PlayerKey> keys;
    for (int key = getch(); key != ERR; key = getch()) {
        PlayerKey pressed;
        // Channels count from 0: F1 mutes channel 0, and Shift+F3 arrives as F15 and solos channel
        // 2.
        if (key >= KEY_F(1) && key <= KEY_F(8)) {
            pressed = {PlayerCommand::Mute, key - KEY_F(1)};
        } else if (key >= KEY_F(13) && key <= KEY_F(20)) {  // Shift+F1..F8 in xterm's terms
            pressed = {PlayerCommand::Solo, key - KEY_F(13)};
        } else if (key >= '1' && key <= '8') {
            pressed = digit_key(key - '0', false, effects);
        } else if (key > 0 && key < 128 && shifted_digit(char(key)) != 0) {
            // The range test comes before the cast to char, which would fold larger curses codes
            // onto ordinary characters.
            pressed = digit_key(shifted_digit(char(key)), true, effects);
        } else {
            switch (key) {
                case ' ':
                    pressed = {PlayerCommand::Pause};
                    break;
                case KEY_LEFT:
                    pressed = {PlayerCommand::OrderBack};
                    break;
                case KEY_RIGHT:
                    pressed = {PlayerCommand::OrderOn};
                    break;
                case '+':
                case '=':
                    pressed = {PlayerCommand::Louder};
                    break;
                case '-':
                    pressed = {PlayerCommand::Quieter};
                    break;
                case 'n':
                    pressed = {PlayerCommand::NextFile};
                    break;
                case 'p':
                    pressed = {PlayerCommand::PreviousFile};
                    break;
                case 'q':
                case 'Q':
                case 27:  // Escape
                    pressed = {PlayerCommand::Quit};
                    break;
                case '?':
                    pressed = {PlayerCommand::Help};
                    break;
                default:
                    break;
            }
        }
        // Other codes match nothing above, among them the one curses sends when the terminal is
        // resized, and add no command.
        if (pressed.command != PlayerCommand::None) keys.push_back(pressed);
    }
    return keys;
}

namespace {

std::unique_ptr<LiveView> open_view() {
    // The caller owns the view and handles it as a LiveView, so it needs no curses types.
    return std::make_unique<TerminalView>();
}

}  // namespace

FENWALDO_PART_TABLE(TerminalViewPart, terminal_view) = {&open_view};
