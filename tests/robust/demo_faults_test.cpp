// The whole demo when DOS fails it at start-up: it says why on standard error, never starts
// the tune or the display, and ends with status 1; DOS takes back everything it held.
#include <gtest/gtest.h>

#include "demo/demo_main.h"
#include "demo/module_offset.h"
#include "tests/robust/robust_rig.h"

namespace {

struct DemoFault {
    const char* name;
    Card card;
    DosCall call;
    uint32_t nth;  // counted from the demo's start
    uint16_t load_code;
};

// The demo gives memory back with one 4Ah, then loads the tune: open, seek, header read, the
// pattern block and (Sound Blaster) six sample blocks, close.
const DemoFault DEMO_FAULTS[] = {
    {"open", Card::SoundBlaster, DosCall::Open, 1, LOAD_FILE_ERROR},
    {"seek", Card::SoundBlaster, DosCall::Seek, 1, LOAD_FILE_ERROR},
    {"header read", Card::SoundBlaster, DosCall::Read, 1, LOAD_FILE_ERROR},
    {"pattern block", Card::SoundBlaster, DosCall::Allocate, 1, LOAD_NO_MEMORY},
    {"third sample block", Card::SoundBlaster, DosCall::Allocate, 4, LOAD_NO_MEMORY},
    {"last sample block", Card::SoundBlaster, DosCall::Allocate, 7, LOAD_NO_MEMORY},
    {"close", Card::SoundBlaster, DosCall::Close, 1, LOAD_FILE_ERROR},
    {"pattern block", Card::None, DosCall::Allocate, 1, LOAD_NO_MEMORY},
    {"memory given back", Card::None, DosCall::Resize, 1, LOAD_NO_MEMORY},
    {"close", Card::UltraSound, DosCall::Close, 1, LOAD_FILE_ERROR},
};

TEST(DemoFaults, EachStartUpFailureEndsTheDemoWithItsLoadCode) {
    TemporaryFolder folder;
    write_program_file(folder, demo_tune(), MODULE_FILE_OFFSET);
    const size_t host_files = host_open_files();
    for (const DemoFault& c : DEMO_FAULTS) {
        SCOPED_TRACE(std::string(card_name(c.card)) + ", " + c.name);
        RigConsole console;
        Machine machine(machine_config(c.card, folder.path(), console));
        machine.dos_faults().refuse(c.call, c.nth, DOS_ACCESS_DENIED);
        bool graphics_shown = false;
        machine.on_frame([&](const Frame& frame) { graphics_shown |= frame.video_mode == 0x13; });
        uint16_t psp = 0;
        const FarPtr system_timer = machine.get_vector(8);
        const int status = machine.run([&](Pc& pc) {
            psp = pc.psp_segment();
            demo_main(pc);
        });
        EXPECT_EQ(status, EXIT_LOAD_FAILED);
        const char* meaning =
            c.load_code == LOAD_FILE_ERROR ? "the file could not be read" : "not enough DOS memory";
        EXPECT_EQ(console.err.str(), "Cannot load the tune from Fenwaldo.exe (load code " +
                                         std::to_string(c.load_code) + ": " + meaning + ")\r\n");
        EXPECT_FALSE(graphics_shown);
        EXPECT_EQ(machine.get_vector(8), system_timer) << "the tune never started";
        expect_nothing_held(machine, psp);
    }
    EXPECT_EQ(host_open_files(), host_files);
}

}  // namespace
