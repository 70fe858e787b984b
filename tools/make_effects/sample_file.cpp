/*
 * Packs the voices into one binary sample file and writes the C++ header that tells where each
 * lies in it. The two builders walk the voices separately, so both need the same list in the same
 * order for the offsets to fit the bytes. Only build_sample_file checks the voices, and it throws
 * before returning anything; the index builder takes them as they come.
 */
#include "tools/make_effects/sample_file.h"

#include <stdexcept>

namespace {

// Writes the low `size` bytes of the value, highest first: 8,363 (0x20AB) in two bytes becomes 20
// AB. The caller must leave room for them, since the range is not checked here.
void put_big_endian(std::vector<uint8_t>& bytes, size_t at, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes[at + size_t(i)] = uint8_t(value >> (8 * (size - 1 - i)));
}

void check(const EffectVoice& voice) {
    if (voice.name.empty() || voice.name.size() >= SAMPLE_FILE_NAME_SIZE)
        throw std::invalid_argument("a sample name needs 1 to 31 characters: " + voice.name);
    // The index publishes the length as uint16_t, so a longer sample could not be described there.
    if (voice.data.empty() || voice.data.size() > 0xFFFF)
        throw std::invalid_argument("sample " + voice.name + " must hold 1 to 65,535 bytes");
    // A loop length of 0 means no loop, and the start is then ignored. The sum is taken in size_t,
    // so two 16-bit values cannot wrap round and pass the test.
    if (voice.loop_length != 0 && size_t(voice.loop_start) + voice.loop_length > voice.data.size())
        throw std::invalid_argument("the loop of sample " + voice.name + " ends past its bytes");
}

std::vector<uint8_t> sample_header(const EffectVoice& voice) {
    // The zero fill also ends the name: check() keeps it shorter than its field, so a zero byte
    // follows it.
    std::vector<uint8_t> header(SAMPLE_FILE_HEADER_SIZE, 0);
    for (size_t i = 0; i < voice.name.size(); ++i) header[i] = uint8_t(voice.name[i]);
    put_big_endian(header, SAMPLE_FILE_LENGTH, uint32_t(voice.data.size()), 4);
    put_big_endian(header, SAMPLE_FILE_LOOP_START, voice.loop_start, 4);
    put_big_endian(header, SAMPLE_FILE_LOOP_LENGTH, voice.loop_length, 4);
    put_big_endian(header, SAMPLE_FILE_RATE, EFFECT_RATE_HZ, 2);
    return header;
}

// The name goes in unescaped, so it must hold no quote or backslash.
std::string quoted(const std::string& name) {
    return "\"" + name + "\"";
}

}  // namespace

std::vector<uint8_t> build_sample_file(const std::vector<EffectVoice>& voices) {
    std::vector<uint8_t> file;
    for (const EffectVoice& voice : voices) {
        check(voice);
        std::vector<uint8_t> header = sample_header(voice);
        file.insert(file.end(), header.begin(), header.end());
        file.insert(file.end(), voice.data.begin(), voice.data.end());
    }
    return file;
}

std::string build_sample_index(const std::vector<EffectVoice>& voices) {
    std::string text =
        "// The samples of the sound-effect file NON.IFF: made by tools/make_effects together "
        "with\n"
        "// the file itself (target regenerate-effects), never edited by hand.\n"
        "//\n"
        "// A host loads one with sound_load_sample(sound, slot, sample.offset) and plays it at\n"
        "// EFFECT_SAMPLE_NOTE, the note that plays it at the rate it was made for.\n"
        "#pragma once\n"
        "\n"
        "#include <array>\n"
        "#include <cstdint>\n"
        "#include <string_view>\n"
        "\n"
        "struct EffectSample {\n"
        "    std::string_view name;\n"
        "    uint32_t offset;  // of the sample's 78-byte header in the file\n"
        "    uint16_t length;  // bytes\n"
        "    uint16_t loop_start;\n"
        "    uint16_t loop_length;  // 0 plays once\n"
        "};\n"
        "\n"
        "constexpr std::string_view EFFECT_SAMPLE_FILE = \"NON.IFF\";\n"
        "constexpr uint16_t EFFECT_SAMPLE_NOTE = 47;  // " +
        std::to_string(EFFECT_RATE_HZ) +
        " Hz on both cards\n"
        "\n"
        "constexpr std::array<EffectSample, " +
        std::to_string(voices.size()) + "> EFFECT_SAMPLES = {{\n";
    uint32_t offset = 0;
    for (const EffectVoice& voice : voices) {
        text += "    {" + quoted(voice.name) + ", " + std::to_string(offset) + ", " +
                std::to_string(voice.data.size()) + ", " + std::to_string(voice.loop_start) + ", " +
                std::to_string(voice.loop_length) + "},\n";
        // Must advance by exactly what build_sample_file appends: a 78-byte header and 1,900 bytes
        // of laser put the next sample at 1,978.
        offset += uint32_t(SAMPLE_FILE_HEADER_SIZE + voice.data.size());
    }
    text +=
        "}};\n"
        "\n"
        "// The sample called `name`, or nullptr.\n"
        "constexpr const EffectSample* find_effect_sample(std::string_view name) {\n"
        "    for (const EffectSample& sample : EFFECT_SAMPLES)\n"
        "        if (sample.name == name) return &sample;\n"
        "    return nullptr;\n"
        "}\n";
    return text;
}
