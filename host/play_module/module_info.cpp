/*
 * Reads the files one after another and works out how long each readable one plays. Text is
 * written song by song as the loop goes, while JSON objects are gathered and dumped once at the
 * end, since they form a single array. A file that cannot be read does not stop the loop, so later
 * files are still reported.
 */
#include "host/play_module/module_info.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

namespace {

std::string duration_text(double seconds) {
    // Works in whole tenths so that rounding carries into seconds and minutes: 125.34 s is 1253
    // tenths, giving 2:05.3.
    const auto tenths = static_cast<long long>(std::llround(seconds * 10));
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld.%lld", tenths / 600, tenths / 10 % 60,
                  tenths % 10);
    return text;
}

// ordered_json keeps the keys in the order written here; the plain json type would sort them by
// name.
nlohmann::ordered_json song_json(const SongInfo& song, double duration_seconds) {
    nlohmann::ordered_json samples = nlohmann::ordered_json::array();
    for (const SampleInfo& sample : song.samples) {
        // A braced list of pairs that each start with a string becomes a JSON object, not an
        // array.
        samples.push_back({{"number", sample.number},
                           {"name", sample.name},
                           {"length", sample.length},
                           {"loop_start", sample.loop_start},
                           {"loop_length", sample.loop_length},
                           {"volume", sample.volume}});
    }
    // The duration is rounded to milliseconds: 125.3456 becomes 125.346.
    return {{"file", song.file.string()},
            {"title", song.title},
            {"format", song.format},
            {"converted", song.converted},
            {"channels", song.module.channel_count},
            {"orders", song.module.song_length},
            {"patterns", song.module.pattern_count},
            {"duration_seconds", std::round(duration_seconds * 1000) / 1000},
            {"samples", samples}};
}

}  // namespace

void write_song_info(const SongInfo& song, double duration_seconds, std::ostream& out) {
    out << "File.....: " << song.file.string() << '\n'
        << "Title....: " << song.title << '\n'
        << "Format...: " << song.format << (song.converted ? " (converted)" : "") << '\n'
        << "Channels.: " << song.module.channel_count << '\n'
        << "Orders...: " << int(song.module.song_length) << '\n'
        << "Patterns.: " << song.module.pattern_count << '\n'
        << "Duration.: " << duration_text(duration_seconds) << '\n'
        << "Samples..: " << song.samples.size() << '\n';
    // With no samples the table heading is left out as well.
    if (song.samples.empty()) return;
    out << "   #  name                    length  loop start  loop length  volume\n";
    for (const SampleInfo& sample : song.samples) {
        char line[128];
        // The field widths match the heading's columns, so a change to one needs the same change
        // in the other.
        std::snprintf(line, sizeof line, "  %2d  %-22s  %6u  %10u  %11u  %6d\n", sample.number,
                      sample.name.c_str(), sample.length, sample.loop_start, sample.loop_length,
                      sample.volume);
        out << line;
    }
}

int print_module_info(const std::vector<std::filesystem::path>& files, bool json, std::ostream& out,
                      std::ostream& err) {
    int result = 0;
    // Made an array from the start, so that if no file can be read the output is [] and not null.
    nlohmann::ordered_json songs = nlohmann::ordered_json::array();
    bool first = true;
    for (const std::filesystem::path& file : files) {
        std::string error;
        const std::optional<SongInfo> song = read_song(file, error);
        if (!song) {
            err << "play-module: " << error << '\n';
            // Nothing sets this back to 0, so one failure decides the result even when later files
            // succeed.
            result = 1;
            continue;
        }
        const double duration = song_duration_seconds(*song);
        if (json) {
            songs.push_back(song_json(*song, duration));
            continue;
        }
        // first is cleared only once a song is printed, so an unreadable first file leaves no
        // blank line at the top.
        if (!first) out << '\n';
        first = false;
        write_song_info(*song, duration, out);
    }
    if (json) out << songs.dump(2) << '\n';
    return result;
}
