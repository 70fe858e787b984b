/*
 * Puts the files in playing order and plays them one by one through play_file, whose result
 * decides whether the list goes on, steps back or ends.
 */
#include "host/play_module/playlist.h"

#include <algorithm>

std::vector<std::filesystem::path> playing_order(std::vector<std::filesystem::path> files,
                                                 bool shuffle, std::mt19937& random) {
    if (shuffle) std::shuffle(files.begin(), files.end(), random);
    return files;
}

int play_playlist(const std::vector<std::filesystem::path>& files, PlayModuleOptions options,
                  std::ostream& out, std::ostream& err) {
    int result = 0;
    options.file_count = files.size();
    // The index moves only in the body, since a file may be followed by the one before it.
    for (size_t i = 0; i < files.size();) {
        options.module = files[i];
        options.file_number = i + 1;
        const PlayResult played = play_file(options, out, err);
        // A later file that plays well does not clear an earlier failure.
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
