// Muting music channels on the DOS side of the player. Just before the sequencer reads a row,
// the muted channels' cells of that row are emptied in the pattern data, and once it has been
// read they are put back. A muted channel therefore plays exactly as if the module had it
// empty, on every card, while its speed, tempo, jump, break, loop and pattern-delay commands
// still steer the song as they would with the channel heard. A channel muted while its note
// sounds has that note stopped; an unmuted one is heard again from its next note.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "format/module_layout.h"
#include "sound/state/sound_context.h"

class ChannelMute {
  public:
    // After every timer interrupt, with the channels (bit k for channel k) to keep muted and
    // whether that interrupt read a row.
    void after_interrupt(SoundContext& sound, uint8_t muted, bool row_was_read);

  private:
    void stop_notes(SoundContext& sound, uint8_t channels);
    void empty_next_row(SoundContext& sound);
    void restore_row(SoundContext& sound);

    using Row = std::array<uint8_t, MUSIC_CHANNELS * CELL_SIZE>;

    uint8_t muted_ = 0;
    std::optional<uint32_t> emptied_row_;  // row_pointer of the row emptied, until it is read
    Row saved_row_{};
};
