#include "web/src/page_front_end.h"

#include <emscripten.h>

#include <cmath>

// The page's side of each call is in page.js, on the object the page hands the module.
EM_JS(void, page_show_image, (const uint8_t* rgb, int width, int height, double number), {
    Module.page.showImage(HEAPU8.subarray(rgb, rgb + width * height * 3), width, height, number);
});
EM_JS(int, page_next_scan_code, (), { return Module.page.nextScanCode(); });
EM_JS(int, page_stop_requested, (), { return Module.page.stopRequested ? 1 : 0; });
EM_JS(int, page_paused, (), { return Module.page.paused ? 1 : 0; });
EM_JS(void, page_play, (const int16_t* samples, int frames, double rate_hz),
      { Module.page.play(HEAP16.subarray(samples >> 1, (samples >> 1) + frames * 2), rate_hz); });
EM_JS(void, page_print, (const char* text, int length, int error),
      { Module.page.print(HEAPU8.subarray(text, text + length), Boolean(error)); });
EM_JS(void, page_finished_js, (int status, const char* summary),
      { Module.page.finished(status, UTF8ToString(summary)); });

namespace {

constexpr int NO_SCAN_CODE = -1;

}  // namespace

void PageFrontEnd::present(const Frame& frame) {
    frame_to_rgb(frame, rgb_);
    page_show_image(rgb_.rgb.data(), rgb_.width, rgb_.height, double(frame.number));
}

void PageFrontEnd::take_input() {
    if (page_stop_requested() != 0) throw ProgramExit{STATUS_WINDOW_CLOSED};
    // One byte a retrace, as a keyboard controller hands them on one at a time: the port holds
    // only the last byte, and a tap whose press and release came within one frame would
    // otherwise show the program nothing but the release.
    if (const int code = page_next_scan_code(); code != NO_SCAN_CODE) {
        machine_.keyboard().receive(uint8_t(code));
    }
}

void PageFrontEnd::play(const std::vector<AudioBatch>& sound) {
    for (const AudioBatch& batch : sound) {
        if (batch.frames.empty()) continue;
        // StereoFrame is two int16_t, left then right: the interleaved layout the page wants.
        static_assert(sizeof(StereoFrame) == 2 * sizeof(int16_t));
        page_play(&batch.frames.front().left, int(batch.frames.size()), batch.rate_hz);
    }
}

void PageFrontEnd::wait_until(std::chrono::steady_clock::time_point moment) {
    // While paused the virtual clock stands still; the loop's pacer starts counting afresh
    // when the run goes on.
    constexpr unsigned PAUSE_POLL_MS = 50;
    while (page_paused() != 0 && page_stop_requested() == 0) emscripten_sleep(PAUSE_POLL_MS);
    const auto left = moment - std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(left).count();
    emscripten_sleep(unsigned(std::ceil(std::max(ms, 0.0))));
}

int PageConsole::overflow(int ch) {
    if (ch == traits_type::eof()) return traits_type::not_eof(ch);
    const char c = char(ch);
    page_print(&c, 1, error_ ? 1 : 0);
    return ch;
}

std::streamsize PageConsole::xsputn(const char* text, std::streamsize count) {
    page_print(text, int(count), error_ ? 1 : 0);
    return count;
}

void page_finished(int status, const std::string& summary) {
    page_finished_js(status, summary.c_str());
}
