/*
 * Runs small programs against the emulated DOS file calls and checks the registers they hand back.
 * The fixture lays out a host folder, names it in the machine's config, and leaves one file
 * outside it that no name may reach. Programs run inside machine.run and store their results in
 * locals, which are compared after the run. Carry set means failure, with the error code in ax;
 * otherwise ax holds the handle or byte count. Handles belong to the running program, so tests
 * that count on handle 5 close what they opened before.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/temporary_folder.h"
#include "machine_fixture.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as given, so the lengths the tests expect hold. The temporary stream
// closes at the end of the statement, before a program opens the file.
void write_file(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// A DOS folder with a few files, a subfolder, and a secret beside it that must stay out of reach.
class DosFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = root_.path() / "dos";
        // Makes `folder_` itself along with the subfolder.
        fs::create_directories(folder_ / "sub");
        write_file(folder_ / "lower.txt", "hello world!");
        write_file(folder_ / "MiXeD.Bin", "mixed");
        // Twelve letters before the dot do not fit an 8.3 name, so DOS programs must not find this
        // file.
        write_file(folder_ / "LongFileName.txt", "long");
        write_file(folder_ / "sub" / "inner.txt", "inner");
        write_file(root_.path() / "secret.txt", "secret");
        // The link has a plain DOS name inside the folder but leads to the file outside, so
        // checking the name alone would not keep it out.
        fs::create_symlink(root_.path() / "secret.txt", folder_ / "link.txt");
        config_ = console_.config();
        config_.dos_directory = folder_;
    }

    TestConsole console_;
    MachineConfig config_;
    TemporaryFolder root_;  // the DOS folder "dos" and a file outside it
    fs::path folder_;
};

struct NameCase {
    const char* name;
    bool found;
};

// Paths, wildcards, device names and the link out get the same error as a missing file, so a
// program cannot tell why a name was refused.
TEST_F(DosFileTest, NamesMatchWithoutCaseAndNeverLeaveTheFolder) {
    const std::vector<NameCase> cases = {
        {"LOWER.TXT", true},
        {"lower.txt", true},
        {"Lower.Txt", true},
        {"mixed.bin", true},
        {"missing.txt", false},
        {"..\\secret.txt", false},
        {"../secret.txt", false},
        {"..", false},
        {".", false},
        {"", false},
        {"sub\\inner.txt", false},
        {"sub/inner.txt", false},
        {"C:lower.txt", false},
        {"C:\\lower.txt", false},
        {"\\lower.txt", false},
        {"*.txt", false},
        {"lower.t?t", false},
        {"lower..txt", false},
        {"CON", false},
        {"nul.txt", false},
        {"link.txt", false},
        {"secret.txt", false},
        {"LONGFILENAME.TXT", false},
        {"a.b.c", false},
        {"lower.txt ", false},
    };
    Machine machine(config_);
    std::vector<DosResult> results;
    machine.run([&](Pc& pc) {
        for (const NameCase& c : cases) {
            DosResult result = pc.dos_open(c.name, 0);
            results.push_back(result);
            // Frees handle 5 for the next name; without this the second file found would get 6.
            if (!result.carry) pc.dos_close(result.ax);
        }
    });
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(results[i].carry, !cases[i].found) << cases[i].name;
        // Found files get the first free handle, 5.
        uint16_t expected = cases[i].found ? 5 : DOS_FILE_NOT_FOUND;
        EXPECT_EQ(results[i].ax, expected) << cases[i].name;
    }
}

// Modes 1 and 2 ask for writing and are denied, while 3 is no mode at all and gets another error.
// The file exists, so the mode alone decides.
TEST_F(DosFileTest, FilesAreReadOnly) {
    Machine machine(config_);
    DosResult write_mode;
    DosResult read_write_mode;
    DosResult bad_mode;
    DosResult write_to_file;
    machine.run([&](Pc& pc) {
        write_mode = pc.dos_open("lower.txt", 1);
        read_write_mode = pc.dos_open("lower.txt", 2);
        bad_mode = pc.dos_open("lower.txt", 3);
        // A handle opened for reading must refuse writes as well.
        uint16_t handle = pc.dos_open("lower.txt", 0).ax;
        write_to_file = pc.dos_write(handle, "x", 1);
    });
    EXPECT_EQ(write_mode.ax, DOS_ACCESS_DENIED);
    EXPECT_EQ(read_write_mode.ax, DOS_ACCESS_DENIED);
    EXPECT_EQ(bad_mode.ax, DOS_INVALID_ACCESS);
    EXPECT_TRUE(write_to_file.carry);
    EXPECT_EQ(write_to_file.ax, DOS_ACCESS_DENIED);
}

TEST_F(DosFileTest, ReadsCountBytesUpToTheEnd) {
    Machine machine(config_);
    std::vector<uint16_t> counts;
    // The question marks would show up in the comparison wherever a read left a byte unwritten.
    std::string first(5, '?');
    std::string second(100, '?');
    machine.run([&](Pc& pc) {
        uint16_t handle = pc.dos_open("lower.txt", 0).ax;
        counts.push_back(pc.dos_read(handle, first.data(), 5).ax);
        counts.push_back(pc.dos_read(handle, second.data(), 100).ax);
        counts.push_back(pc.dos_read(handle, second.data(), 100).ax);
        counts.push_back(pc.dos_read(handle, second.data(), 0).ax);
    });
    // The file has 12 bytes: 5 are read, the next 100-byte request gets the other 7, and at the
    // end a read gives 0. A request for 0 bytes gives 0 as well.
    EXPECT_EQ(counts, (std::vector<uint16_t>{5, 7, 0, 0}));
    EXPECT_EQ(first, "hello");
    EXPECT_EQ(second.substr(0, 7), " world!");
}

TEST_F(DosFileTest, ReadIntoRealModeMemory) {
    Machine machine(config_);
    DosResult read;
    machine.run([&](Pc& pc) {
        uint16_t handle = pc.dos_open("lower.txt", 0).ax;
        // Six bytes fill 0xFFFA to 0xFFFF and the other six go on at offset 0 of the same segment,
        // not in the next one.
        read = pc.dos_read(handle, 0x5000, 0xFFFA, 12);  // runs over the segment's end
    });
    EXPECT_EQ(read.ax, 12);
    std::string head(6, '?');
    std::string tail(6, '?');
    machine.copy_from_memory(0x5000, 0xFFFA, head.data(), 6);
    machine.copy_from_memory(0x5000, 0x0000, tail.data(), 6);  // the offset wraps
    EXPECT_EQ(head + tail, "hello world!");
}

struct SeekCase {
    uint8_t origin;
    int32_t offset;
    uint32_t position;
    uint16_t next_read;  // bytes a 100-byte read then gets
};

// Origin 0 counts from the start, 1 from the current position, 2 from the end. From position 2,
// {1, 3} lands on 5 and leaves 7 bytes; {2, -2} lands on 12 - 2 = 10 and leaves 2. Seeking past
// the end succeeds, and the next read gets 0 bytes.
TEST_F(DosFileTest, SeekFromStartCurrentAndEnd) {
    // The file is 12 bytes; each case starts after a 2-byte read.
    const std::vector<SeekCase> cases = {
        {0, 3, 3, 9},     {1, 3, 5, 7},   {2, -2, 10, 2},           {2, 0, 12, 0},
        {0, 100, 100, 0}, {1, -2, 0, 12}, {0, 0x12345, 0x12345, 0},
    };
    Machine machine(config_);
    std::vector<DosResult> seeks;
    std::vector<uint16_t> reads;
    machine.run([&](Pc& pc) {
        char buffer[100];
        for (const SeekCase& c : cases) {
            uint16_t handle = pc.dos_open("lower.txt", 0).ax;
            pc.dos_read(handle, buffer, 2);
            // The signed offset travels as two 16-bit halves: -2 becomes 0xFFFFFFFE, so 0xFFFF
            // high and 0xFFFE low.
            auto offset = uint32_t(c.offset);
            seeks.push_back(
                pc.dos_seek(handle, c.origin, uint16_t(offset >> 16), uint16_t(offset)));
            reads.push_back(pc.dos_read(handle, buffer, 100).ax);
            pc.dos_close(handle);
        }
    });
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_FALSE(seeks[i].carry) << i;
        // The new position comes back in dx:ax. The 0x12345 case needs both halves: dx is 1 and ax
        // 0x2345.
        EXPECT_EQ(uint32_t(seeks[i].dx) << 16 | seeks[i].ax, cases[i].position) << i;
        EXPECT_EQ(reads[i], cases[i].next_read) << i;
    }
}

TEST_F(DosFileTest, HandleErrors) {
    Machine machine(config_);
    DosResult bad_origin;
    DosResult closed_read;
    DosResult double_close;
    DosResult out_of_range;
    DosResult sixteenth;
    uint16_t last_handle = 0;
    machine.run([&](Pc& pc) {
        uint16_t handle = pc.dos_open("lower.txt", 0).ax;
        // Origins end at 2, so 3 is refused although the handle is good.
        bad_origin = pc.dos_seek(handle, 3, 0, 0);
        pc.dos_close(handle);
        char buffer[4];
        closed_read = pc.dos_read(handle, buffer, 4);
        double_close = pc.dos_close(handle);
        out_of_range = pc.dos_close(99);
        // The handle above was closed, so fifteen opens take 5 to 19 and the table of twenty is
        // full.
        for (int i = 0; i < 15; ++i) last_handle = pc.dos_open("mixed.bin", 0).ax;
        sixteenth = pc.dos_open("mixed.bin", 0);
    });
    EXPECT_EQ(bad_origin.ax, DOS_INVALID_FUNCTION);
    EXPECT_EQ(closed_read.ax, DOS_INVALID_HANDLE);
    EXPECT_EQ(double_close.ax, DOS_INVALID_HANDLE);
    EXPECT_EQ(out_of_range.ax, DOS_INVALID_HANDLE);
    EXPECT_EQ(last_handle, 19);
    EXPECT_TRUE(sixteenth.carry);
    EXPECT_EQ(sixteenth.ax, DOS_TOO_MANY_FILES);
}

TEST_F(DosFileTest, ExitClosesEveryHandle) {
    Machine machine(config_);
    auto open_all = [](Pc& pc) {
        for (int i = 0; i < 15; ++i) {
            // A failed open ends the program with 1, so status 0 from the second run proves that
            // the first run's fifteen handles were given back, though it closed none itself.
            if (pc.dos_open("mixed.bin", 0).carry) pc.dos_exit(1);
        }
        pc.dos_exit(0);
    };
    EXPECT_EQ(machine.run(open_all), 0);
    EXPECT_EQ(machine.run(open_all), 0);  // every handle came back
}

TEST_F(DosFileTest, ConsoleOutputGoesToTheConfiguredStreams) {
    Machine machine(config_);
    DosResult to_stdout;
    machine.run([&](Pc& pc) {
        // The dollar sign ends the string and is not printed.
        pc.dos_print_string("Hello$, not this");
        pc.dos_print_char('!');
        // Handle 1 is standard output and 2 standard error. The carriage return and line feed
        // arrive unchanged and count among the 5 bytes.
        to_stdout = pc.dos_write(1, "\r\nout", 5);
        pc.dos_write(2, "err", 3);
    });
    EXPECT_EQ(console_.out.str(), "Hello!\r\nout");
    EXPECT_EQ(console_.err.str(), "err");
    EXPECT_EQ(to_stdout.ax, 5);
}

}  // namespace
