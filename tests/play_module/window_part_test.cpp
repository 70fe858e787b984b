// The window is an optional part: a render never loads SDL or a windowing library, and playing
// in a window loads the part on demand (here with SDL's dummy drivers, as under CI).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <string>

#include "host/play_module/play_module.h"
#include "host/temporary_folder.h"
#include "tests/support/loaded_libraries.h"
#include "tests/support/module_builder.h"

namespace {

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
        EXPECT_FALSE(library_loaded(library)) << library << " after a render";
    EXPECT_FALSE(library_loaded("fenwaldo-window.so"));

    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    options.render.reset();
    ASSERT_EQ(play_module(options, out, err), 0) << err.str();
    EXPECT_TRUE(library_loaded("fenwaldo-window.so"));
    EXPECT_TRUE(library_loaded("libSDL2"));
}

}  // namespace
