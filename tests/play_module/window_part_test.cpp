// The window is an optional part: a render never loads SDL or a windowing library, and playing
// in a window loads the part on demand (here with SDL's dummy drivers, as under CI).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <string>

#include "host/play_module/play_module.h"
#include "host/temporary_folder.h"
#include "tests/support/module_builder.h"

namespace {

// Whether a library whose file name starts with `prefix` is mapped into this process.
bool loaded(const std::string& prefix) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        const size_t slash = line.rfind('/');
        if (slash != std::string::npos && line.compare(slash + 1, prefix.size(), prefix) == 0)
            return true;
    }
    return false;
}

ModuleBuilder one_note() {
    ModuleBuilder module(4);
    module.orders({0})
        .patterns(1)
        .sample(1, 100, 64, 0, 100)
        .sample_data(1, std::vector<uint8_t>(200, 64))
        .cell(0, 0, 0, {1, 47, 0, 0});
    return module;
}

TEST(WindowPart, ARenderLoadsNoWindowLibraryAndPlayingLoadsThePart) {
    const TemporaryFolder folder("window-part-test");
    PlayModuleOptions options;
    options.module = folder.write("song.module", one_note().build());
    options.render = folder.path() / "out.wav";
    options.seconds = 0.1;
    std::ostringstream out, err;
    ASSERT_EQ(play_module(options, out, err), 0) << err.str();
    for (const char* library : {"libSDL2", "libX11", "libwayland", "libpulse", "libasound"})
        EXPECT_FALSE(loaded(library)) << library << " after a render";
    EXPECT_FALSE(loaded("fenwaldo-window.so"));

    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    options.render.reset();
    ASSERT_EQ(play_module(options, out, err), 0) << err.str();
    EXPECT_TRUE(loaded("fenwaldo-window.so"));
    EXPECT_TRUE(loaded("libSDL2"));
}

}  // namespace
