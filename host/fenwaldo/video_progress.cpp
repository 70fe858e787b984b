/*
 * Draws a one-line progress bar in place on a terminal and keeps ordinary console text from
 * running into it. update() formats the line with video_progress_text() and draws it, while text
 * sent to console_out() or console_err() passes through a BesideBar, which calls before_console()
 * to wipe the bar before forwarding. The two paths meet in shown_ and console_line_open_: as
 * update() draws nothing while a console line is unfinished, clear() never erases half-written
 * console text.
 */
#include "host/fenwaldo/video_progress.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <utility>

namespace {

constexpr int BAR_WIDTH = 20;
constexpr auto REDRAW_EVERY = std::chrono::milliseconds(100);
constexpr double MEASURED_AFTER = 0.5;  // wall seconds: a speed from less says nothing

}  // namespace

std::string video_progress_text(const std::string& file, uint64_t frames, uint64_t expected,
                                double virtual_seconds, double wall_seconds) {
    // A run past its count (it cannot be, but a bar must not overflow) shows it full.
    expected = std::max(expected, frames);
    // Integer division rounds down, so the bar fills only when frames reaches expected: 1682 of
    // 3364 gives 33640 / 3364 = 10 marks, 3363 gives 19. With both counts 0 the bar is full and
    // nothing is divided by zero.
    const int filled = expected == 0 ? BAR_WIDTH : int(frames * BAR_WIDTH / expected);
    std::string text = "Writing " + file + " [" + std::string(size_t(filled), '#') +
                       std::string(size_t(BAR_WIDTH - filled), '.') + "] " +
                       std::to_string(frames) + " of " + std::to_string(expected) + " frames";
    if (wall_seconds < MEASURED_AFTER || frames == 0) return text;
    char rest[64];
    // Frames still to come times the wall time each has taken: 100 of 300 in 2 s leaves 200 * 2 /
    // 100 = 4 s. Rounding up below keeps "0 s" for a finished count.
    const double left = double(expected - frames) * wall_seconds / double(frames);
    std::snprintf(rest, sizeof rest, ", %.1f x real time, %.0f s left",
                  virtual_seconds / wall_seconds, std::ceil(left));
    return text + rest;
}

VideoProgress::VideoProgress(std::FILE* terminal, std::string file, uint64_t expected_frames)
    : terminal_(terminal),
      file_(std::move(file)),
      expected_(expected_frames),
      out_buffer_(*this, std::cout),
      err_buffer_(*this, std::cerr),
      console_out_(&out_buffer_),
      console_err_(&err_buffer_) {}

void VideoProgress::update(uint64_t frames, double virtual_seconds) {
    const auto now = std::chrono::steady_clock::now();
    // drawn_ moves only when a bar is really drawn, so skipped calls do not put off the next
    // redraw.
    if (console_line_open_ || now - drawn_ < REDRAW_EVERY) return;
    drawn_ = now;
    const double wall = std::chrono::duration<double>(now - start_).count();
    const std::string text = video_progress_text(file_, frames, expected_, virtual_seconds, wall);
    // \r goes back to the first column and \033[K erases what a longer earlier text left behind.
    // There is no newline to push the text out, hence the explicit flush.
    std::fprintf(terminal_, "\r%s\033[K", text.c_str());
    std::fflush(terminal_);
    shown_ = true;
}

void VideoProgress::clear() {
    if (!shown_) return;
    std::fprintf(terminal_, "\r\033[K");
    std::fflush(terminal_);
    shown_ = false;
}

void VideoProgress::before_console(const char* text, std::streamsize count) {
    clear();
    // "abc" opens a line and a later "\n" closes it; an empty write leaves the state as it was.
    if (count > 0) console_line_open_ = text[count - 1] != '\n';
}

VideoProgress::BesideBar::int_type VideoProgress::BesideBar::overflow(int_type c) {
    // Returning eof would signal failure, so a call without a character answers with some other
    // value.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char character = traits_type::to_char_type(c);
    return xsputn(&character, 1) == 1 ? c : traits_type::eof();
}

std::streamsize VideoProgress::BesideBar::xsputn(const char* text, std::streamsize count) {
    bar_.before_console(text, count);
    // Flushed at once, because the bar goes out through a separate FILE and buffered text could
    // otherwise appear after a later redraw.
    target_.write(text, count).flush();
    return target_ ? count : 0;
}
