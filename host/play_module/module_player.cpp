#include "host/play_module/module_player.h"

#include <algorithm>
#include <set>

#include "sound/core/sound.h"

namespace {

constexpr uint16_t NO_LOOP_RUNNING = 0xFFFF;

// Decides, at every row the sequencer reads, whether the row after it would start the song over
// (or go past the order positions asked for); the player then stops once the row has played.
class StopRule {
  public:
    explicit StopRule(const PlayerRequest& request)
        : max_orders_(request.max_orders),
          repeat_ends_the_run_(request.max_orders == 0 && request.max_interrupts == 0) {}

    // `order` and `row` are the published position after a row was read: the next row.
    // Returns true when that next row must not be played.
    bool next_row_ends_the_run(const SoundState& s, PlayerStatus& status) {
        const bool in_step = s.current_order == order_ && s.current_row == uint16_t(row_ + 1);
        // Inside one order position only a pattern loop moves the row back; anything else
        // that is not the next row enters an order position (the next one, or a jump's).
        const bool looped_back = s.current_order == order_ && s.loop_counter != NO_LOOP_RUNNING;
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
    bool repeat_ends_the_run_;  // a run of a given time goes round the song as often as needed
    uint16_t order_ = 0;
    uint16_t row_ = 0;
    std::set<uint16_t> played_{0};
};

void publish(const SoundState& s, PlayerStatus& status) {
    status.order = s.current_order;
    status.row = s.current_row;
    status.pattern = s.current_pattern;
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
    status.orders_started = 1;
    // Effects need a card: on the silent device they would never be taken.
    PlayerEffects effects(request.effects);
    if (s.device_type == DEVICE_GUS || s.device_type == DEVICE_SB) {
        status.effect_load_result = effects.load(sound);
        if (status.effect_load_result != LOAD_OK) pc.dos_exit(PLAYER_LOAD_FAILED);
    }

    StopRule rule(request);
    sound_start(sound, 0);
    status.playing = true;
    if (request.on_start) request.on_start();
    bool stop_at_row_end = false;
    uint32_t countdown_seen = s.row_countdown;
    while (true) {
        pc.idle();  // one timer interrupt
        ++status.interrupts;
        const bool row_was_read = countdown_seen == 0;
        countdown_seen = s.row_countdown;
        publish(s, status);
        effects.after_interrupt(sound, status.interrupts);
        status.effects_requested = effects.requested();
        if (row_was_read) {
            if (rule.next_row_ends_the_run(s, status)) stop_at_row_end = true;
            if (request.on_row) request.on_row(status);
        }
        if (stop_at_row_end && s.row_countdown == 0) break;
        if (request.max_interrupts != 0 && status.interrupts >= request.max_interrupts) break;
    }
    sound_shutdown(sound, 0);
    status.playing = false;
    pc.dos_exit(0);
}
