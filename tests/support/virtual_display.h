// A virtual X server of a test's own (Xvfb), for windows that a test looks at or measures.
//
//     const VirtualDisplay display(folder.path());
//     if (!display.running()) GTEST_SKIP() << "Xvfb did not start";
//     ... DISPLAY=display.name() ...
//     display.screenshot("first");   // the whole screen, 8-bit RGB (ImageMagick's import)
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace virtual_display {

constexpr int SCREEN_WIDTH = 1280;
constexpr int SCREEN_HEIGHT = 800;

struct Rgb {
    uint8_t r, g, b;
};

inline std::string quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

class VirtualDisplay {
  public:
    // A display number of its own, far from the usual ones: other X servers on this machine
    // may hold low numbers through sockets a lock file in our /tmp does not show.
    explicit VirtualDisplay(const std::filesystem::path& folder) : folder_(folder) {
        for (int attempt = 0; attempt < 5 && number_.empty(); ++attempt) {
            const std::string number = std::to_string(200 + (::getpid() * 7 + attempt * 131) % 700);
            std::system(("Xvfb :" + number + " -screen 0 " + std::to_string(SCREEN_WIDTH) + "x" +
                         std::to_string(SCREEN_HEIGHT) +
                         "x24 -nolisten tcp 2>/dev/null & echo $! >" + quoted(folder / "xvfb.pid"))
                            .c_str());
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (std::chrono::steady_clock::now() < end) {
                if (std::system(("xdpyinfo -display :" + number + " >/dev/null 2>&1").c_str()) ==
                    0) {
                    number_ = number;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
    }
    ~VirtualDisplay() {
        std::system(("kill $(cat " + quoted(folder_ / "xvfb.pid") + ") 2>/dev/null").c_str());
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool running() const { return !number_.empty(); }
    std::string name() const { return ":" + number_; }

    std::vector<Rgb> screenshot(const std::string& name) const {
        const auto raw = folder_ / (name + ".rgb");
        std::system(("DISPLAY=" + this->name() +
                     " import -window root -depth 8 rgb:" + quoted(raw) + " 2>/dev/null")
                        .c_str());
        std::ifstream file(raw, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
        std::vector<Rgb> pixels(bytes.size() / 3);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = {uint8_t(bytes[3 * i]), uint8_t(bytes[3 * i + 1]),
                         uint8_t(bytes[3 * i + 2])};
        return pixels;
    }

  private:
    std::filesystem::path folder_;
    std::string number_;
};

}  // namespace virtual_display
