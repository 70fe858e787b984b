#include "player/module_player.h"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

#include "player/channel_mute.h"
#include "sound/core/sound.h"
#include "sound/drivers/mixer.h"
#include "sound/hardware/gus_card.h"
#include "sound/hardware/gus_voice.h"

namespace {

constexpr uint16_t NO_LOOP_RUNNING = 0xFFFF;

// Decides, at every row the sequencer reads, whether the row after it would start the song over
// (or go past the order positions asked for); the player then stops once the row has played.
class StopRule {
  public:
    explicit StopRule(const PlayerRequest& request)
        : max_orders_(request.max_orders),
          repeat_ends_the_run_(!request.repeat && request.max_orders == 0 &&
                               request.max_interrupts == 0) {}

    // After the host moved the song to `order`: the positions from there on count as not
    // played yet, so the song plays on to its end from where the user put it.
    void forget_played_from(uint16_t order) {
        played_.erase(played_.lower_bound(order), played_.end());
    }

    // `order` and `row` are the published position after a row was read: the next row.
    // Returns true when that next row must not be played.
    bool next_row_ends_the_run(const SoundState& s, PlayerStatus& status) {
        const bool in_step = s.current_order == order_ && s.current_row == uint16_t(row_ + 1);
        // Inside one order position only a pattern loop moves the row back; anything else
        // that is not the next row enters an order position (the next one, or a jump's).
        const bool looped_back =
            s.current_order == order_ && s.sequencer.loop_counter != NO_LOOP_RUNNING;
        order_ = s.current_order;
        row_ = s.current_row;
        if (in_step || looped_back) return false;

        if (max_orders_ != 0) {
            if (status.orders_started >= max_orders_) return true;
            ++status.orders_started;
            return false;
        }
        if (repeat_ends_the_run_) {
            if (played_.contains(order_)) return true;
            played_.insert(order_);
        }
        ++status.orders_started;
        return false;
    }

  private:
    uint32_t max_orders_;
    // A run of a given time, or with --repeat, goes round the song as often as needed.
    bool repeat_ends_the_run_;
    uint16_t order_ = 0;
    uint16_t row_ = 0;
    std::set<uint16_t> played_{0};
};

void publish(const SoundState& s, PlayerStatus& status) {
    status.order = s.current_order;
    status.row = s.current_row;
    status.pattern = s.current_pattern;
    status.speed = s.sequencer.speed;
    status.tempo = s.sequencer.tempo;
    status.music_volume = s.music_volume;
}

// Sends the sequencer `step` order positions on, as a position jump command does, and returns
// the position it goes to; nullopt when that would leave the song.
std::optional<uint16_t> move_song(SoundContext& sound, int step, bool repeat) {
    SoundState& s = sound.state;
    int target = std::max(0, int(s.current_order) + step);
    if (target >= int(s.song_length)) {
        if (!repeat) return std::nullopt;
        target = 0;
    }
    sound.pc.cli();
    s.sequencer.jump_order = uint16_t(target);
    s.sequencer.jump_pending = 1;
    sound.pc.sti();
    return uint16_t(target);
}

// The music level: the software mixer reads it at every interrupt; the UltraSound's voices
// take it when their volume is next written, so the player writes it at once.
void set_music_volume(SoundContext& sound, uint16_t level) {
    SoundState& s = sound.state;
    if (s.music_volume == level) return;
    sound.pc.cli();
    s.music_volume = level;
    if (s.device_type == DEVICE_GUS) {
        for (uint8_t c = 0; c < s.channel_count; ++c)
            gus_set_voice_volume(sound, c, s.channels[c].volume);
    }
    sound.pc.sti();
}

// A channel sounds while the mixer has a sample on it, or, on the UltraSound, while its voice
// runs; where it is and how fast it goes are the mixer's fields, or the voice's position and
// frequency registers. Voices are read only every few interrupts: a view needs no more.
void watch_levels(SoundContext& sound, PlayerStatus& status) {
    constexpr uint64_t GUS_READ_EVERY = 16;
    constexpr uint8_t READ_VOICE = 0x80;  // a voice register is read at 80h + its number
    constexpr uint64_t GUS_FRAMES_PER_SECOND = 617'400 / GUS_VOICES;  // the GF1's output rate
    constexpr uint64_t MIXER_RATE_HZ = 1'193'182 / MIXER_TIMER_DIVISOR;
    SoundState& s = sound.state;
    const bool card = s.device_type == DEVICE_GUS;
    if (card && status.interrupts % GUS_READ_EVERY != 0) return;
    const auto read16 = [&](uint8_t reg) {
        sound.pc.out(s.gus_register_select_port, uint8_t(READ_VOICE | reg));
        const uint8_t low = sound.pc.in(s.gus_data_low_port);
        return uint16_t(low | sound.pc.in(s.gus_data_high_port) << 8);
    };
    for (uint8_t c = 0; c < MUSIC_CHANNELS; ++c) {
        PlayerStatus::ChannelPlay& play = status.channel_play[c];
        play = {};
        if (c >= s.channel_count) {
            status.level[c] = 0;
            continue;
        }
        bool sounding = s.channels[c].instrument != 0;
        if (card) {
            sound.pc.cli();
            gus_select_voice(sound, c);
            sounding = (gus_read8(sound, READ_VOICE | GUS_VOICE_CONTROL) & GUS_STOPPED) == 0;
            // Position bits 19..7 above bits 6..0; frequency in 1/512 byte a frame, bits 15..1.
            const uint32_t address =
                uint32_t(read16(GUS_CURRENT_HIGH) & 0x1FFF) << 7 | read16(GUS_CURRENT_LOW) >> 9;
            const uint32_t step = read16(GUS_FREQUENCY) >> 1;
            sound.pc.sti();
            const uint32_t start = s.gus_samples.start[s.channels[c].instrument & 31];
            play.position = address >= start ? address - start : 0;
            play.bytes_per_second = uint32_t(uint64_t(step) * GUS_FRAMES_PER_SECOND / 512);
        } else if (sounding && uint16_t(s.channels[c].step) != STEP_SILENT) {
            play.position = s.channels[c].position;
            play.bytes_per_second =
                uint32_t(uint64_t(uint16_t(s.channels[c].step)) * MIXER_RATE_HZ / 256);
        }
        if (sounding) play.sample = uint8_t(s.channels[c].instrument);
        const unsigned volume = std::min<unsigned>(s.channels[c].volume, MAX_VOLUME);
        status.level[c] = sounding ? uint8_t(volume * s.music_volume / MAX_VOLUME) : 0;
    }
}

}  // namespace

void play_module_program(Pc& pc, const PlayerRequest& request, PlayerStatus& status) {
    // Like the demo, give back what the program does not need before the loader asks for memory.
    pc.dos_resize(pc.psp_segment(), PLAYER_PARAGRAPHS);

    SoundContext sound(pc);
    SoundState& s = sound.state;
    std::fill(s.module_file_name.begin(), s.module_file_name.end(), '\0');
    std::copy_n(request.module_name.begin(),
                std::min(request.module_name.size(), s.module_file_name.size() - 1),
                s.module_file_name.begin());

    status.device = sound_init(sound, INIT_AUTO);
    status.load_result = sound_load_module(sound, 0);
    if (status.load_result != LOAD_OK) pc.dos_exit(PLAYER_LOAD_FAILED);
    status.song_length = s.song_length;
    status.channel_count = s.channel_count;
    status.orders_started = 1;
    // Effects need a card: on the silent device they would never be taken.
    PlayerEffects effects(request.effects);
    if (s.device_type == DEVICE_GUS || s.device_type == DEVICE_SB) {
        status.effect_load_result = effects.load(sound);
        if (status.effect_load_result != LOAD_OK) pc.dos_exit(PLAYER_LOAD_FAILED);
    }

    StopRule rule(request);
    ChannelMute mute;
    if (request.control) s.music_volume = request.control->music_volume;
    sound_start(sound, 0);
    publish(s, status);
    status.playing = true;
    if (request.on_start) request.on_start();
    bool stop_at_row_end = false;
    uint32_t countdown_seen = s.timing.row_countdown;
    while (true) {
        pc.idle();  // one timer interrupt
        ++status.interrupts;
        const bool row_was_read = countdown_seen == 0;
        countdown_seen = s.timing.row_countdown;
        if (row_was_read) {
            status.order_playing = status.order;
            status.row_playing = status.row;
            status.pattern_playing = status.pattern;
            ++status.rows_read;
        }
        publish(s, status);
        effects.after_interrupt(sound, status.interrupts);
        status.effects_requested = effects.requested();
        if (row_was_read) {
            if (rule.next_row_ends_the_run(s, status)) stop_at_row_end = true;
            if (request.on_row) request.on_row(status);
        }
        if (PlayerControl* control = request.control) {
            mute.after_interrupt(sound, control->muted, row_was_read);
            set_music_volume(sound, control->music_volume);
            if (control->order_step != 0) {
                const int step = std::exchange(control->order_step, 0);
                const std::optional<uint16_t> target = move_song(sound, step, request.repeat);
                if (!target) break;
                rule.forget_played_from(*target);
                stop_at_row_end = false;
            }
        }
        if (request.watch_levels) watch_levels(sound, status);
        if (stop_at_row_end && s.timing.row_countdown == 0) break;
        if (request.max_interrupts != 0 && status.interrupts >= request.max_interrupts) break;
        if (request.limit_interrupts != 0 && status.interrupts >= request.limit_interrupts) {
            status.limit_reached = true;
            break;
        }
    }
    sound_shutdown(sound, 0);
    status.playing = false;
    pc.dos_exit(0);
}
