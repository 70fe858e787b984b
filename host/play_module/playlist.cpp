#include "host/play_module/playlist.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

std::vector<std::filesystem::path> playing_order(std::vector<std::filesystem::path> files,
                                                 bool shuffle, std::mt19937& random) {
    if (shuffle) std::shuffle(files.begin(), files.end(), random);
    return files;
}

int play_playlist(const std::vector<std::filesystem::path>& files, PlayModuleOptions options,
                  std::ostream& out, std::ostream& err) {
    int result = 0;
    options.file_count = files.size();
    for (size_t i = 0; i < files.size();) {
        options.module = files[i];
        options.file_number = i + 1;
        const PlayResult played = play_file(options, out, err);
        if (played.exit_code != 0) result = played.exit_code;
        if (played.asked == PlayerExit::Quit) break;
        if (played.asked == PlayerExit::PreviousFile) {
            if (i > 0) --i;  // the first file starts again
            continue;
        }
        ++i;
    }
    return result;
}

uint8_t channel_list(const std::string& list) {
    uint8_t channels = 0;
    std::istringstream entries(list);
    std::string entry;
    while (std::getline(entries, entry, ',')) {
        const bool digit = entry.size() == 1 && entry[0] >= '1' && entry[0] <= '8';
        if (!digit) throw std::invalid_argument("\"" + entry + "\" is not a channel number 1..8");
        channels |= uint8_t(1u << (entry[0] - '1'));
    }
    if (channels == 0) throw std::invalid_argument("no channel given");
    return channels;
}
