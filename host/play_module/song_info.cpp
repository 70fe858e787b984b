/*
 * Reads a module file into a SongInfo and works out how long the song plays. Loading takes the
 * file's bytes through the converter to native bytes, then parses those; the title, format,
 * samples and notes are filled from what both steps return. The duration is measured, not
 * computed: the native bytes are played to the end on a machine made for the purpose. So
 * song_duration_seconds needs a SongInfo that read_song has filled.
 */
#include "host/play_module/song_info.h"

#include <sstream>

#include "host/temporary_folder.h"
#include "platform/machine.h"
#include "player/module_player.h"
#include "sound/drivers/mixer.h"
#include "tools/modconv/any_module.h"
#include "tools/modconv/file_bytes.h"
#include "tools/modconv/native_check.h"

// `size` bounds the scan, so a field that fills its whole array without a NUL is still read within
// it. Trailing spaces go last, so a name made only of spaces comes out empty, which read_song uses
// to leave out unused samples.
std::string module_text(const uint8_t* bytes, size_t size) {
    std::string text;
    for (size_t i = 0; i < size && bytes[i] != 0; ++i)
        text += bytes[i] >= 0x20 && bytes[i] < 0x7F ? char(bytes[i]) : '.';
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::optional<SongInfo> read_song(const std::filesystem::path& file, std::string& error,
                                  modconv::Card card, uint32_t gus_memory_kb) {
    SongInfo song;
    song.file = file;
    std::string problem;
    auto bytes = modconv::read_file_bytes(file.string(), problem);
    if (!bytes) {
        error = "cannot use " + file.string() + ": " + problem;
        return std::nullopt;
    }
    modconv::ConversionReport report;
    modconv::ModuleKind kind = modconv::ModuleKind::Unknown;
    modconv::ConversionOptions conversion;
    conversion.card = card;
    conversion.gus_memory_kb = gus_memory_kb;
    // `bytes` is given away here and must not be used afterwards. `kind` is filled by the call and
    // later tells whether the file was converted.
    auto native = modconv::module_in_native_format(std::move(*bytes), report, conversion, &kind);
    if (!native) {
        error = file.string() + ": " + report.error;
        return std::nullopt;
    }
    auto module = modconv::read_native_module(*native, problem);
    if (!module) {
        error = file.string() + ": " + problem;
        return std::nullopt;
    }
    song.converted = kind == modconv::ModuleKind::Tracker;
    song.format = song.converted ? report.source_format : "the system's own";
    if (song.converted) song.conversion_notes = report.approximation_lines();
    song.title = module_text(module->title.data(), module->title.size());
    // The module counts in 16-bit words, so lengths are doubled: 100 words show as 200 bytes.
    // Numbers come from the slot, not from the list, so leaving out an empty slot 2 gives samples
    // 1 and 3.
    for (size_t k = 0; k < module->samples.size(); ++k) {
        const modconv::NativeSample& sample = module->samples[k];
        SampleInfo info{int(k + 1),
                        module_text(sample.name.data(), sample.name.size()),
                        2u * sample.length_words,
                        2u * sample.loop_start_words,
                        2u * sample.loop_length_words,
                        sample.volume};
        if (info.length != 0 || !info.name.empty()) song.samples.push_back(info);
    }
    // The moves come last because the title and the samples above are read from `module`.
    song.native_bytes = std::move(*native);
    song.module = std::move(*module);
    return song;
}

double song_duration_seconds(const SongInfo& song) {
    // Declared before the machine, so the folder outlives the machine that uses it as its DOS
    // directory.
    const TemporaryFolder folder("play-module-info");
    folder.write("TUNE.MOD", song.native_bytes);
    std::ostringstream console;  // the silent device's message
    MachineConfig config;
    config.dos_directory = folder.path();
    config.program_path = "C:\\PLAYMOD.EXE";
    config.standard_output = &console;
    config.standard_error = &console;
    Machine machine(config);
    PlayerRequest request;
    PlayerStatus status;
    machine.run([&](Pc& pc) { play_module_program(pc, request, status); });
    // One interrupt comes every MIXER_TIMER_DIVISOR ticks of the PIT clock, so interrupts times
    // divisor is the tune's length in ticks.
    return double(status.interrupts) * MIXER_TIMER_DIVISOR / PIT_CLOCK_HZ;
}
