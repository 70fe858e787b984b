// The start-up of demo_main, up to a tune that cannot be loaded, on a recording fake machine.
#include "demo/demo_main.h"

#include <gtest/gtest.h>

#include "tests/support/fake_pc.h"

namespace {

struct Resize {
    uint16_t segment, paragraphs;
    size_t opens_before;  // files opened before the resize
};

class RecordingPc : public FakePc {
  public:
    std::vector<Resize> resizes;
    size_t opens = 0;
    DosResult dos_resize(uint16_t segment, uint16_t paragraphs) override {
        resizes.push_back({segment, paragraphs, opens});
        return FakePc::dos_resize(segment, paragraphs);
    }
    DosResult dos_open(const char* name, uint8_t access) override {
        ++opens;
        return FakePc::dos_open(name, access);
    }
};

TEST(DemoMain, KeepsThePspAndTheImageThenReportsAFailedLoad) {
    RecordingPc pc;  // holds no files, so the program file cannot be opened
    try {
        demo_main(pc);
        FAIL() << "demo_main returned";
    } catch (const FakeExit& exit) {
        EXPECT_EQ(exit.code, 1);
    }
    ASSERT_EQ(pc.resizes.size(), 1u);
    EXPECT_EQ(pc.resizes[0].segment, FakePc::PSP_SEGMENT);
    EXPECT_EQ(pc.resizes[0].paragraphs, 16423) << "the PSP and 262,512 bytes";
    EXPECT_EQ(pc.resizes[0].opens_before, 0u) << "memory is given back before anything is loaded";
    EXPECT_GE(pc.opens, 1u);
    EXPECT_EQ(
        pc.error_output,
        "Cannot load the tune from Fenwaldo.exe (load code 2: the file could not be read)\r\n");
    EXPECT_TRUE(pc.video_modes.empty()) << "the display mode is not touched";
    EXPECT_EQ(pc.console.find("THe FeN"), std::string::npos);
}

}  // namespace
