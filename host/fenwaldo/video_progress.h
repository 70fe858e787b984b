// The progress bar a video write shows on a terminal, on one line of standard error that is
// redrawn in place and cleared at the end:
//
//     Writing demo.mkv [##########..........] 1682 of 3364 frames, 9.8 x real time, 2 s left
//
// The speed is virtual seconds per wall second; the time left is the frames still to come at
// the rate so far (both shown after the first half second). The machine's console text goes through
// console_out() and console_err(), which take the bar away before the text and let it come back
// below.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <streambuf>
#include <string>

// The line for `frames` written of `expected`, `virtual_seconds` of the run in `wall_seconds`.
std::string video_progress_text(const std::string& file, uint64_t frames, uint64_t expected,
                                double virtual_seconds, double wall_seconds);

class VideoProgress {
  public:
    // Draws on `terminal` (standard error, when it is one).
    VideoProgress(std::FILE* terminal, std::string file, uint64_t expected_frames);
    VideoProgress(const VideoProgress&) = delete;
    VideoProgress& operator=(const VideoProgress&) = delete;

    // After each frame: redraws at most ten times a second.
    void update(uint64_t frames, double virtual_seconds);
    // Takes the bar off the line.
    void clear();

    // Standard output and standard error, for text that must not run into the bar.
    std::ostream& console_out() { return console_out_; }
    std::ostream& console_err() { return console_err_; }

  private:
    // Writes to `target`, clearing the bar first.
    class BesideBar : public std::streambuf {
      public:
        BesideBar(VideoProgress& bar, std::ostream& target) : bar_(bar), target_(target) {}

      protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* text, std::streamsize count) override;

      private:
        VideoProgress& bar_;
        std::ostream& target_;
    };

    void before_console(const char* text, std::streamsize count);

    std::FILE* terminal_;
    std::string file_;
    uint64_t expected_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point drawn_{};
    bool shown_ = false;              // the bar is on the line
    bool console_line_open_ = false;  // console text without its line's end yet: no bar
    BesideBar out_buffer_, err_buffer_;
    std::ostream console_out_, console_err_;
};
