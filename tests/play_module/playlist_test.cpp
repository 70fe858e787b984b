// Several files as a playlist: n and p move through them, q ends the list, a file that cannot
// be played is reported and skipped; --shuffle plays every file once.
#include "host/play_module/playlist.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <sstream>

#include "host/temporary_folder.h"
#include "tests/support/module_builder.h"

namespace {

// A view that answers the keys scripted, one per file, and notes the files it showed.
class ScriptedView final : public LiveView {
  public:
    explicit ScriptedView(std::vector<PlayerKey> script) : script_(std::move(script)) {}

    void show(const LiveScreen& screen, const PlayerStatus&, const PlayerSteering&) override {
        if (screen.file_number != last_number_)
            shown.push_back(screen.song->file.filename().string());
        last_number_ = screen.file_number;
    }
    std::vector<PlayerKey> keys(bool) override {
        if (shown.size() <= answered_ || answered_ >= script_.size()) return {};
        return {script_[answered_++]};
    }

    std::vector<std::string> shown;

  private:
    std::vector<PlayerKey> script_;
    size_t answered_ = 0;
    size_t last_number_ = 0;
};

}  // namespace

TEST(Playlist, KeysMoveThroughTheFilesAndABrokenOneIsSkipped) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const TemporaryFolder folder("playlist-test");
    const std::vector<uint8_t> song = ModuleBuilder(4).orders({0}).patterns(1).build();
    const std::vector<std::filesystem::path> files = {
        folder.write("a.fen", song), folder.write("b.fen", std::vector<uint8_t>(2000, 'x')),
        folder.write("c.fen", song), folder.write("d.fen", song)};
    // a: next; b cannot be played; c: quit before d.
    ScriptedView view({{PlayerCommand::NextFile}, {PlayerCommand::Quit}});
    PlayModuleOptions options;
    options.view = &view;
    options.cards.card = Card::None;
    std::ostringstream out, err;
    EXPECT_EQ(play_playlist(files, options, out, err), 1);
    EXPECT_EQ(view.shown, (std::vector<std::string>{"a.fen", "c.fen"}));
    EXPECT_NE(err.str().find("b.fen"), std::string::npos) << err.str();
}

TEST(Playlist, ShufflePlaysEveryFileOnceAndPlainOrderIsAsGiven) {
    std::vector<std::filesystem::path> files;
    for (int i = 0; i < 20; ++i) files.push_back("song" + std::to_string(i) + ".mod");
    std::mt19937 random(7);
    EXPECT_EQ(playing_order(files, false, random), files);
    std::vector<std::filesystem::path> shuffled = playing_order(files, true, random);
    EXPECT_NE(shuffled, files);
    std::sort(shuffled.begin(), shuffled.end());
    std::vector<std::filesystem::path> sorted = files;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(shuffled, sorted);
}
