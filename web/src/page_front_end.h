// The browser's part of the real-time loop (host/real_time_loop.h), shared by the pages.
//
// The machine runs on the page's own thread; at every retrace it yields to the browser
// (emscripten's Asyncify unwinds the stack and resumes it later), so the page draws, takes
// keys and feeds its audio worklet in between. Everything crosses to the page's script
// (page.js) through the few calls below; the script owns the canvas, the keyboard queue and
// the audio.
#pragma once

#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "host/frame_image.h"
#include "host/real_time_loop.h"
#include "platform/machine.h"

class PageFrontEnd : public RealTimeFrontEnd {
  public:
    explicit PageFrontEnd(Machine& machine) : machine_(machine) {}

    // Hands the frame to the page as the RGB picture a viewer sees (host/frame_image.h).
    void present(const Frame& frame) override;
    // Scan codes the page queued from its key events go to the keyboard port, one a retrace. A
    // stop the user asked for ends the run with STATUS_WINDOW_CLOSED.
    void take_input() override;
    // Every batch goes to the page's audio worklet as 16-bit stereo at the batch's rate.
    void play(const std::vector<AudioBatch>& sound) override;
    // Yields to the browser until `moment`, and for as long as the page is paused.
    void wait_until(std::chrono::steady_clock::time_point moment) override;

  private:
    Machine& machine_;
    RgbImage rgb_;
};

// Console text on its way to the page, as the program prints it.
class PageConsole : private std::streambuf, public std::ostream {
  public:
    explicit PageConsole(bool error) : std::ostream(this), error_(error) {}

  private:
    int overflow(int ch) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;

    bool error_;
};

// Tells the page the run has ended with `status`, with a line about what it did.
void page_finished(int status, const std::string& summary);
