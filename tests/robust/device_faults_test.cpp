// Devices that misbehave while the tune plays: a DSP that never leaves busy, a joystick pulled
// out of the game port, a storm of keys. The tune keeps its time (or loses it only as the
// hardware makes it), nothing crashes, and the program ends with everything given back.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "demo/demo_main.h"
#include "demo/module_offset.h"
#include "platform/game_port.h"
#include "platform/sound_blaster.h"
#include "sound/core/sound.h"
#include "tests/robust/robust_rig.h"
#include "tests/support/dac_blocks.h"

namespace {

struct Played {
    int status = -1;
    std::vector<uint64_t> order_changes;  // interrupts since sound_start at each new order
    uint64_t delivered = 0;               // timer interrupts delivered while playing
    uint64_t raised = 0;                  // and raised
    bool speaker_on_while_playing = false;
    bool memory_back = false;  // after sound_shutdown only the program's own blocks are left
};

// Plays the tune for `interrupts` timer interrupts on `card`; `during` runs after every one.
Played play_tune(Machine& machine, uint64_t interrupts,
                 const std::function<void(uint64_t played, const SoundState&)>& during = {}) {
    Played played;
    uint16_t psp = 0;
    played.status = machine.run([&](Pc& pc) {
        psp = pc.psp_segment();
        auto sound = std::make_unique<SoundContext>(pc);
        ASSERT_EQ(load_demo_tune(pc, *sound), LOAD_OK);
        sound_start(*sound, 0);
        const uint64_t delivered = machine.timer_interrupts_delivered();
        const uint64_t raised = machine.timer_interrupts_raised();
        uint16_t order = sound->state.current_order;
        while (machine.timer_interrupts_delivered() - delivered < interrupts) {
            pc.idle();
            const uint64_t since_start = machine.timer_interrupts_delivered() - delivered;
            if (sound->state.current_order != order) {
                order = sound->state.current_order;
                played.order_changes.push_back(since_start);
            }
            if (during) during(since_start, sound->state);
        }
        played.delivered = machine.timer_interrupts_delivered() - delivered;
        played.raised = machine.timer_interrupts_raised() - raised;
        if (machine.sound_blaster())
            played.speaker_on_while_playing = machine.sound_blaster()->speaker_on();
        sound_shutdown(*sound, 0);
        played.memory_back = blocks_beyond_program(pc, psp) == 0;
        pc.dos_exit(0);
    });
    expect_nothing_held(machine, psp);
    return played;
}

// --- A DSP that never leaves busy.

// The mixer's bounded waits give up, so no byte reaches the DSP; the handler still runs the
// tune, well inside its period, so not one interrupt is lost and the rows keep their time.
TEST(DeviceFaults, ADspThatNeverLeavesBusyLeavesTheTuneOnTime) {
    TemporaryFolder folder;
    write_program_file(folder, demo_tune(), TUNE_OFFSET);
    constexpr uint64_t INTERRUPTS = 400'000;  // about 40 seconds: five order positions

    RigConsole working_console;
    Machine working(machine_config(Card::SoundBlaster, folder.path(), working_console));
    const Played normal = play_tune(working, INTERRUPTS);
    const std::vector<uint8_t> normal_output = dac_values(working.sound_blaster()->collect());

    RigConsole busy_console;
    Machine busy(machine_config(Card::SoundBlaster, folder.path(), busy_console));
    busy.sound_blaster()->set_always_busy(true);
    const Played stuck = play_tune(busy, INTERRUPTS);
    const std::vector<uint8_t> stuck_output = dac_values(busy.sound_blaster()->collect());

    ASSERT_GE(normal.order_changes.size(), 3u);
    EXPECT_EQ(stuck.order_changes, normal.order_changes);
    EXPECT_LE(stuck.raised - stuck.delivered, 1u) << "no interrupt lost";
    EXPECT_TRUE(normal.speaker_on_while_playing);
    EXPECT_FALSE(stuck.speaker_on_while_playing) << "the speaker command never got through";
    EXPECT_FALSE(std::all_of(normal_output.begin(), normal_output.end(),
                             [](uint8_t v) { return v == SoundBlaster::SILENCE; }));
    EXPECT_TRUE(std::all_of(stuck_output.begin(), stuck_output.end(),
                            [](uint8_t v) { return v == SoundBlaster::SILENCE; }));
    EXPECT_EQ(stuck.status, 0);
    EXPECT_TRUE(stuck.memory_back);
}

// --- A joystick pulled out while playing.

constexpr uint16_t NO_STICK_COUNT = 0x8888;  // 34,952: the sampler's loop ran out

struct StickCase {
    Card card;
    uint64_t poll_interval;  // interrupts between two samples of the stick
    uint64_t polls;          // samples before the stick is pulled (and again before it is back)
};

// Stick A sampled at its centre, pulled out, then plugged back in. While it is out the sampler
// runs its whole loop inside the interrupt, about 29 ms, and the timer interrupts raised
// meanwhile are lost as on the real machine; the tune slows down but goes on.
TEST(DeviceFaults, AJoystickPulledOutWhilePlayingCountsTo34952) {
    TemporaryFolder folder;
    write_program_file(folder, demo_tune(), TUNE_OFFSET);
    // Each stays out for several rows of the tune (1,193 mixer interrupts or 150 on the GUS).
    for (const StickCase& c :
         {StickCase{Card::None, 2 * 548, 4}, StickCase{Card::UltraSound, 2 * 17, 40}}) {
        SCOPED_TRACE(card_name(c.card));
        RigConsole console;
        Machine machine(machine_config(c.card, folder.path(), console));
        GamePort& port = *machine.game_port();
        port.attach(0);
        const uint64_t pulled_at = c.polls * c.poll_interval;
        const uint64_t plugged_at = 2 * pulled_at;
        std::array<uint16_t, 4> attached{}, pulled{}, plugged{};
        std::array<uint8_t, 4> pulled_buttons{};
        uint16_t order_when_pulled = 0, order_when_plugged = 0;
        uint64_t lost_before = 0, lost_while_out = 0;
        uint32_t ticks_when_pulled = 0, ticks_when_plugged = 0;
        const Played played =
            play_tune(machine, 3 * pulled_at, [&](uint64_t n, const SoundState& s) {
                const uint64_t lost =
                    machine.timer_interrupts_raised() - machine.timer_interrupts_delivered();
                if (n == pulled_at) {
                    attached = s.joystick_axes;
                    port.detach(0);
                    order_when_pulled = uint16_t(s.current_order * 64 + s.current_row);
                    lost_before = lost;
                    ticks_when_pulled = machine.bios_tick_count();
                }
                if (n == plugged_at) {
                    pulled = s.joystick_axes;
                    pulled_buttons = s.joystick_buttons;
                    port.attach(0);
                    order_when_plugged = uint16_t(s.current_order * 64 + s.current_row);
                    lost_while_out = lost - lost_before;
                    ticks_when_plugged = machine.bios_tick_count();
                }
                plugged = s.joystick_axes;
            });
        EXPECT_GT(attached[0], 0);
        EXPECT_LT(attached[0], 2000);
        EXPECT_EQ(attached[2], 0) << "one stick: B is not counted";
        EXPECT_EQ(pulled[0], NO_STICK_COUNT);
        EXPECT_EQ(pulled[1], NO_STICK_COUNT);
        EXPECT_EQ(pulled[2], 0);
        EXPECT_EQ(pulled_buttons, (std::array<uint8_t, 4>{0, 0, 0, 0}));
        EXPECT_EQ(plugged, attached) << "back to the centre once plugged in";
        EXPECT_GT(lost_while_out, 0u) << "interrupts lost while the sampler ran out its loop";
        EXPECT_GT(order_when_plugged, order_when_pulled) << "the tune went on";
        EXPECT_GT(ticks_when_plugged, ticks_when_pulled) << "the system clock went on";
        EXPECT_EQ(played.status, 0);
        EXPECT_TRUE(played.memory_back);
    }
}

// --- A storm of keys over the whole demo.

uint64_t frame_digest(const Frame& frame) {
    uint64_t hash = 14695981039346656037ull;
    auto add = [&](const auto& bytes) {
        for (uint8_t b : bytes) hash = (hash ^ b) * 1099511628211ull;
    };
    add(frame.pixels);
    add(frame.palette);
    add(frame.text);
    return hash ^ frame.video_mode;
}

struct DemoRun {
    int status = -1;
    std::vector<uint64_t> frames;
    std::string console;
    FarPtr timer_vector_after{};
    FarPtr timer_vector_before{};
};

DemoRun run_demo(const TemporaryFolder& folder, std::vector<KeyEvent> keys) {
    RigConsole console;
    MachineConfig config = machine_config(Card::None, folder.path(), console);
    config.key_script = std::move(keys);
    Machine machine(config);
    DemoRun run;
    machine.on_frame([&](const Frame& frame) { run.frames.push_back(frame_digest(frame)); });
    run.timer_vector_before = machine.get_vector(8);
    uint16_t psp = 0;
    run.status = machine.run([&](Pc& pc) {
        psp = pc.psp_segment();
        demo_main(pc);
    });
    run.timer_vector_after = machine.get_vector(8);
    run.console = console.out.str();
    expect_nothing_held(machine, psp);
    return run;
}

// Several keys at every retrace for the whole demo: presses, holds, releases, extended-key
// prefixes. `escape_every` > 0 puts an Escape press at every such retrace too.
std::vector<KeyEvent> key_storm(uint64_t retraces, uint64_t escape_every) {
    std::vector<KeyEvent> keys;
    uint32_t seed = 2024;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (uint64_t r = 0; r < retraces; ++r) {
        for (int k = 0; k < 4; ++k) {
            uint8_t code = uint8_t(next());
            if ((code & 0x7F) == 0x01) code = 0xE0;  // no Escape: an extended-key prefix instead
            keys.push_back({r, code, KeyEvent::Kind(next() % 3)});
        }
        if (escape_every != 0 && r % escape_every == escape_every - 1)
            keys.push_back({r, 0x01, KeyEvent::Kind::Press});
    }
    return keys;
}

TEST(DeviceFaults, AKeyStormChangesNothingButWhatEscapeDoes) {
    TemporaryFolder folder;
    write_program_file(folder, demo_tune(), MODULE_FILE_OFFSET);
    const DemoRun quiet = run_demo(folder, {});
    ASSERT_EQ(quiet.status, 0);
    ASSERT_GT(quiet.frames.size(), 1000u);

    const DemoRun storm = run_demo(folder, key_storm(quiet.frames.size() + 100, 0));
    EXPECT_EQ(storm.status, 0);
    EXPECT_EQ(storm.frames, quiet.frames) << "every frame as without keys";
    EXPECT_EQ(storm.console, quiet.console);

    const DemoRun escapes = run_demo(folder, key_storm(quiet.frames.size(), 97));
    EXPECT_EQ(escapes.status, 0);
    EXPECT_LT(escapes.frames.size(), quiet.frames.size()) << "Escape ends scenes early";
    EXPECT_NE(escapes.console.find(std::string(CLOSING_MESSAGE, sizeof CLOSING_MESSAGE - 2)),
              std::string::npos);
    EXPECT_EQ(escapes.timer_vector_after, escapes.timer_vector_before) << "the tune was stopped";
}

}  // namespace
