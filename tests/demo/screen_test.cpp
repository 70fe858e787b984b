/*
 * Checks the screen routines by the traffic they leave on the fake machine: scripted status reads
 * for the retrace wait, recorded port accesses for the palette, and the bytes at DISPLAY_SEGMENT
 * for the frame copy.
 */
#include "demo/screen.h"

#include <gtest/gtest.h>

#include "tests/support/fake_pc.h"

namespace {

using Kind = PortAccess::Kind;

TEST(Screen, RetraceWaitLetsARunningRetraceEndFirst) {
    FakePc pc;
    Presentation p(pc);
    // In retrace for two reads, out of it for three, then the next retrace begins.
    const uint8_t status[] = {8, 8, 0, 0, 0, 8, 8};
    size_t reads = 0;
    pc.read_port = [&](uint16_t port) {
        EXPECT_EQ(port, PORT_INPUT_STATUS);
        return status[reads++];
    };
    wait_vertical_retrace(p);
    // Two reads see the old retrace, three see the gap and the sixth sees the new one; returning
    // on the first 8 would give 1.
    EXPECT_EQ(reads, 6u) << "returns at the first read of the new retrace";
}

TEST(Screen, WritePaletteSetsAllEntriesFromIndexZero) {
    FakePc pc;
    Presentation p(pc);
    Palette palette{};
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = uint8_t(i % 64);
    write_palette(p, palette);
    // One index write and 256 * 3 data writes, as the DAC moves to the next entry by itself after
    // three components.
    ASSERT_EQ(pc.accesses.size(), 769u);
    EXPECT_EQ(pc.accesses[0], (PortAccess{Kind::Out, PORT_DAC_WRITE_INDEX, 0}));
    for (size_t i = 0; i < palette.size(); ++i) {
        ASSERT_EQ(pc.accesses[i + 1], (PortAccess{Kind::Out, PORT_DAC_DATA, palette[i]})) << i;
    }
}

TEST(Screen, PresentCopiesTheWholeFrameAndClearDisplayBlanksIt) {
    FakePc pc;
    Presentation p(pc);
    // 7 is odd, so any 256 bytes in a row all differ and a copy shifted by a few bytes is caught.
    for (size_t i = 0; i < p.FrameBuffer.size(); ++i) p.FrameBuffer[i] = uint8_t(i * 7);
    pc.poke8(DISPLAY_SEGMENT, 64000, 0x5A);  // just past the frame: left alone
    present_frame(p);
    for (uint16_t i = 0; i < SCREEN_BYTES; ++i)
        ASSERT_EQ(pc.peek8(DISPLAY_SEGMENT, i), uint8_t(i * 7));
    EXPECT_EQ(pc.peek8(DISPLAY_SEGMENT, 64000), 0x5A);
    clear_display(p);
    for (uint16_t i = 0; i < SCREEN_BYTES; ++i) ASSERT_EQ(pc.peek8(DISPLAY_SEGMENT, i), 0);
    EXPECT_EQ(pc.peek8(DISPLAY_SEGMENT, 64000), 0x5A);
    EXPECT_TRUE(pc.accesses.empty()) << "display memory costs no port access";
}

}  // namespace
