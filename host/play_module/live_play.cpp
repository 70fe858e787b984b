#include "host/play_module/live_play.h"

#include <chrono>
#include <span>
#include <thread>

#include "host/machine_audio.h"
#include "host/sdl_runner.h"

namespace {

// The status of a run a key ended; which key it was is kept beside it.
constexpr int STATUS_ASKED = 0x110;

// The keyboard's set-1 make code of digit key 1..4, for the DOS side's effect keys.
uint8_t digit_scan_code(int digit) {
    return uint8_t(0x01 + digit);
}

}  // namespace

LiveOutcome play_live(Machine& machine, const Program& program, const PlayerStatus& status,
                      const LiveScreen& screen, PlayerSteering& steering, LiveView& view) {
    std::optional<PlayerExit> asked;
    uint8_t effect_key_down = 0;
    const auto handle_keys = [&] {
        for (const PlayerKey& key : view.keys(screen.effects)) {
            if (const std::optional<PlayerExit> exit = steering.apply(key, status.channel_count)) {
                asked = exit;
                throw ProgramExit{STATUS_ASKED};
            }
        }
    };
    SdlOptions sdl;
    sdl.show_window = false;
    const AudioSource card = machine_audio(machine);
    if (card) {
        sdl.audio = [&card, &view](std::vector<AudioBatch>& out) {
            const size_t first = out.size();
            card(out);
            view.hear(std::span<const AudioBatch>(out).subspan(first));
        };
    }
    sdl.on_frame = [&](const Frame&) {
        // An effect key is let go one retrace after it was pressed: the DOS side reads the
        // keyboard port after every timer interrupt, so it sees the press in between.
        if (effect_key_down != 0) {
            machine.keyboard().key_up(effect_key_down);
            effect_key_down = 0;
        }
        handle_keys();
        if (const int effect = steering.take_effect(); effect != 0) {
            effect_key_down = digit_scan_code(effect);
            machine.keyboard().key_down(effect_key_down);
        }
        view.show(screen, status, steering);
        while (steering.paused()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            handle_keys();
            view.show(screen, status, steering);
        }
    };
    const int result = run_sdl(machine, program, sdl);
    return {result == STATUS_ASKED ? 0 : result, asked};
}
