/*
 * Compiles a text listing into module bytes in two stages. Parser takes one line at a time and
 * gathers the title, samples, order list and patterns; compile_tune then checks the order list,
 * copies everything into a NativeModule and has it written out. Samples must be declared before a
 * cell names them, and a pattern must be opened before its rows. The order list may come anywhere,
 * since it is checked only when all the patterns are known.
 */
#include "tools/tune_compiler.h"

#include <algorithm>
#include <array>
#include <map>
#include <sstream>
#include <stdexcept>

#include "tools/modconv/module_writer.h"
#include "tools/modconv/native_module.h"

namespace {

using modconv::PatternCell;

constexpr int CHANNELS = 4;
constexpr int ROWS = modconv::ROWS_PER_PATTERN;
constexpr int LOWEST_PLAYABLE_INDEX = 13;   // the UltraSound's table is no semitone series above it
constexpr int HIGHEST_PLAYABLE_INDEX = 59;  // the software mixer's pitch table ends here

using Pattern = std::array<std::array<PatternCell, CHANNELS>, ROWS>;

struct Sample {
    // Points into the caller's voice list, which must outlive the parser. Entries in the samples
    // map always have it set, as they are added only after the voice is found.
    const Voice* voice = nullptr;
    uint8_t volume = 0;
};

struct Parser {
    const std::vector<Voice>& voices;
    std::string title;
    std::map<int, Sample> samples;
    std::vector<int> order;
    std::vector<Pattern> patterns;
    // The sample number last named on each channel, 0 for none, which no declaration can use. It
    // carries over from pattern to pattern in the order of the listing, not of the song.
    std::array<int, CHANNELS> channel_sample{};
    int line_number = 0;

    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error("tune listing line " + std::to_string(line_number) + ": " + what);
    }

    int number(const std::string& text, int base = 10) const {
        size_t used = 0;
        int value = 0;
        try {
            // stoi throws both on text without digits and on overflow; either becomes a listing
            // error.
            value = std::stoi(text, &used, base);
        } catch (const std::exception&) {
            fail("not a number: " + text);
        }
        // stoi stops quietly at the first character it cannot use, so "12x" is caught by comparing
        // lengths.
        if (used != text.size()) fail("not a number: " + text);
        return value;
    }

    uint8_t note_index(const std::string& note, int channel) const {
        auto sample = samples.find(channel_sample[size_t(channel)]);
        if (sample == samples.end()) fail("a note on a channel that has no sample yet");
        // The index falls as pitch rises, and 47 is the base note. With a base of D#3, D#4 is 12
        // semitones up and gives 35. The limits allow 34 semitones above the base and 12 below.
        int index = 47 - (semitone_of(note) - semitone_of(sample->second.voice->base_note));
        if (index < LOWEST_PLAYABLE_INDEX || index > HIGHEST_PLAYABLE_INDEX)
            fail("note " + note + " is out of the sample's range");
        return uint8_t(index);
    }

    void parse_cell(const std::string& text, int channel, PatternCell& cell) {
        std::istringstream in(text);
        // Fields a cell leaves out stay empty and are treated as its placeholders are.
        std::string note, instrument, effect, extra;
        in >> note >> instrument >> effect >> extra;
        if (!extra.empty()) fail("a cell has more than three fields");
        // The instrument is handled before the note and the slide, because note_index measures
        // both against the channel's current sample. Naming a sample without a note still changes
        // it for later rows.
        if (!instrument.empty() && instrument != "..") {
            int sample = number(instrument);
            if (!samples.count(sample)) fail("sample " + instrument + " is not declared");
            cell.instrument = uint8_t(sample);
            channel_sample[size_t(channel)] = sample;
        }
        if (!note.empty() && note != "---") cell.note = note_index(note, channel);
        // Fields that are absent leave the cell as it was, so listing a row twice merges the two.
        if (effect.empty() || effect == "...") return;
        if (effect[0] == '~') {
            size_t colon = effect.find(':');
            if (colon == std::string::npos) fail("a slide needs ':' and a speed");
            // The '~' is at position 0, so colon is at least 1 and the length cannot wrap.
            // "~C-5:08" yields "C-5", and "~:08" yields an empty target.
            std::string target = effect.substr(1, colon - 1);
            // The target note is folded into the command number itself, which leaves the whole
            // parameter for the speed.
            cell.command =
                target.empty()
                    ? modconv::COMMAND_TONE_PORTA_CONTINUE
                    : uint8_t(modconv::COMMAND_TONE_PORTA_TARGET + note_index(target, channel));
            cell.parameter = uint8_t(number(effect.substr(colon + 1), 16));
            return;
        }
        // For example, "C20" becomes command 12 with parameter 32.
        if (effect.size() != 3) fail("an effect is one hex digit and a hex byte: " + effect);
        cell.command = uint8_t(number(effect.substr(0, 1), 16));
        cell.parameter = uint8_t(number(effect.substr(1), 16));
    }

    void parse_row(const std::string& line) {
        if (patterns.empty()) fail("a row before the first pattern");
        // Starts with one field and every '|' opens another, so four bars give the row number and
        // four cells. A closing bar at the end of the line would make a sixth field and be
        // refused.
        std::vector<std::string> fields(1);
        for (char c : line) {
            if (c == '|')
                fields.emplace_back();
            else
                fields.back() += c;
        }
        if (fields.size() != CHANNELS + 1) fail("a row has a number and four cells");
        // The spaces round the row number have to go, as number() refuses trailing characters.
        int row = number(
            std::string(fields[0].begin(), std::remove(fields[0].begin(), fields[0].end(), ' ')));
        if (row < 0 || row >= ROWS) fail("row number out of 0..63");
        for (int channel = 0; channel < CHANNELS; ++channel) {
            parse_cell(fields[size_t(channel) + 1], channel,
                       patterns.back()[size_t(row)][size_t(channel)]);
        }
    }

    void parse_line(std::string line) {
        // A comment starts at a '#' that begins a word; the '#' of a note name such as G#4
        // does not.
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '#' && (i == 0 || line[i - 1] == ' ')) {
                line.resize(i);
                break;
            }
        }
        std::istringstream in(line);
        std::string keyword;
        // Blank lines and lines holding only a comment end here.
        if (!(in >> keyword)) return;
        if (keyword == "title") {
            std::getline(in >> std::ws, title);
            if (title.size() > 20) fail("the title has at most 20 characters");
        } else if (keyword == "sample") {
            int n = 0, volume = 0;
            std::string voice, word;
            if (!(in >> n >> voice >> word >> volume) || word != "volume")
                fail("sample N VOICE volume V");
            if (n < 1 || n > 31 || volume < 0 || volume > 64)
                fail("sample number or volume out of range");
            auto found = std::find_if(voices.begin(), voices.end(),
                                      [&](const Voice& v) { return v.name == voice; });
            if (found == voices.end()) fail("no voice named " + voice);
            // Declaring a number again replaces its voice and volume; notes already parsed keep
            // the index worked out from the earlier voice.
            samples[n] = {&*found, uint8_t(volume)};
        } else if (keyword == "order") {
            int pattern = 0;
            while (in >> pattern) order.push_back(pattern);
        } else if (keyword == "pattern") {
            int n = -1;
            // Insisting on the next number in turn makes a pattern's number its position in the
            // vector.
            if (!(in >> n) || n != int(patterns.size()))
                fail("patterns are numbered 0, 1, 2, ... in turn");
            patterns.emplace_back();
        } else {
            // Any other first word is taken for a row, so a misspelt keyword is reported as a row
            // error. The whole line is passed on, because the row number has already been read
            // from the stream.
            parse_row(line);
        }
    }
};

}  // namespace

int semitone_of(const std::string& note) {
    // Two characters per semitone, so half the position found is the semitone within the octave.
    // "F#2" is found at 12 and gives 6 + 24 = 30.
    static const std::string letters = "C-C#D-D#E-F-F#G-G#A-A#B-";
    if (note.size() != 3 || note[2] < '0' || note[2] > '9')
        throw std::runtime_error("not a note: " + note);
    size_t at = letters.find(note.substr(0, 2));
    // An odd position is a match across two names, such as "-C", and not a note.
    if (at == std::string::npos || at % 2 != 0) throw std::runtime_error("not a note: " + note);
    return int(at / 2) + 12 * (note[2] - '0');
}

Bytes compile_tune(const std::string& listing, const std::vector<Voice>& voices) {
    Parser parser{voices, {}, {}, {}, {}, {}, 0};
    std::istringstream in(listing);
    std::string line;
    while (std::getline(in, line)) {
        ++parser.line_number;
        parser.parse_line(line);
    }
    // The upper limit also lets the length fit the module's single byte below.
    if (parser.order.empty() || parser.order.size() > 128)
        throw std::runtime_error("the order list needs 1..128 entries");
    for (int pattern : parser.order) {
        if (pattern < 0 || pattern >= int(parser.patterns.size()))
            throw std::runtime_error("the order list names a missing pattern");
    }

    modconv::NativeModule module;
    std::copy(parser.title.begin(), parser.title.end(), module.title.begin());
    for (const auto& [n, sample] : parser.samples) {
        const Voice& voice = *sample.voice;
        // Samples are numbered from 1 but stored from 0. Numbers never declared keep their default
        // record.
        modconv::NativeSample& record = module.samples[size_t(n - 1)];
        std::copy(voice.name.begin(), voice.name.end(), record.name.begin());
        // Lengths and loop points are counted in two-byte words: a loop of 106 bytes is stored as
        // 53.
        record.length_words = uint16_t(voice.data.size() / 2);
        record.volume = sample.volume;
        record.loop_start_words = uint16_t(voice.loop_start / 2);
        record.loop_length_words = uint16_t(voice.loop_length / 2);
        record.data = voice.data;
    }
    module.song_length = uint8_t(parser.order.size());
    for (size_t i = 0; i < parser.order.size(); ++i) module.orders[i] = uint8_t(parser.order[i]);
    // The patterns need their room before the loop below writes cells into them.
    module.resize_patterns(int(parser.patterns.size()));
    for (int p = 0; p < module.pattern_count; ++p) {
        for (int row = 0; row < ROWS; ++row) {
            for (int channel = 0; channel < CHANNELS; ++channel)
                module.cell(p, row, channel) =
                    parser.patterns[size_t(p)][size_t(row)][size_t(channel)];
        }
    }
    return modconv::write_native_module(module);
}
