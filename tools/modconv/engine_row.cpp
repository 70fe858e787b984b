/*
 * Plays one pattern row on one channel the way the playback engine would, and samples pitch and
 * audible volume at requested interrupt counts. Row-start work comes first: the cell's instrument,
 * note and command update the channel and may pick a handler. The handler then acts on the row's
 * interrupts, with stretches that merely count down skipped in one step. Channel and song state
 * are changed in place, so rows have to be played in order for slides, vibrato and tone portamento
 * to carry over.
 */
#include "tools/modconv/engine_row.h"

#include <algorithm>
#include <cstdlib>

#include "format/effect_commands.h"
#include "sound/state/sound_state.h"
#include "sound/state/waveforms.h"

namespace modconv {

namespace {

constexpr int32_t PORTA_UP_LIMIT = 10000;

// Numbers other than 1 and 2 give the sine, so the lookup has no failing case.
const Waveform& waveform(int number) {
    return number == 1 ? triangle_wave : number == 2 ? square_wave : sine_wave;
}

// What the interrupts of the current row do. Commands that finish at row start, such as set volume
// or a tone portamento step, leave it at None.
enum class Handler { None, Porta, VolumeUp, VolumeDown, Vibrato, VibratoVolumeDown, Tremolo };

// Lives for a single row: the handler, slide countdown and vibrato offset start afresh, while
// whatever must outlast the row is written through the references to the channel and song.
struct RowPlayer {
    const CardClock& clock;
    EngineChannel& ch;
    EngineSong& song;
    // Initialised from `clock`, so it has to stay declared after it.
    bool gus = clock.card == Card::Gus;
    Handler handler = Handler::None;
    int slide_rate = 0;
    int slide_countdown = 0;
    int32_t vibrato_offset = 0;  // UltraSound
    uint32_t vibrato_base = 0;   // Sound Blaster

    // `volume` is the level later slides work from and `audible` the level reported to the caller;
    // volume commands change both, a bare instrument number may not.
    void set_volume(int v) {
        ch.volume = v;
        ch.audible = v;
    }

    uint32_t tick_length() const {
        return (clock.row_interrupts() & 0xFFFF) / uint32_t(clock.speed == 0 ? 1 : clock.speed);
    }

    int32_t current_pitch() const {
        return gus ? note_pitch_value(Card::Gus, ch.note) + ch.fine_offset : int32_t(ch.step);
    }

    // Called from row_time, so the pitch moves once per row and not per tick. The UltraSound moves
    // `fine_offset` by `speed`, the Sound Blaster moves `step` by 9 * speed, and both stop exactly
    // on the target: step 1000, target 1020 and speed 4 would reach 1036, so the step becomes
    // 1020.
    void tone_porta_step(uint8_t speed) {
        if (ch.porta_target == 0xFFFFFFFF || ch.note == EngineChannel::NO_NOTE_INDEX) return;
        if (gus) {
            const int32_t base = note_pitch_value(Card::Gus, ch.note);
            const int32_t current = base + ch.fine_offset;
            const auto target = int32_t(ch.porta_target);
            if (current < target) {
                ch.fine_offset += speed;
                if (current + speed >= target) ch.fine_offset = target - base;
            } else if (current > target) {
                ch.fine_offset -= speed;
                if (current - speed <= target) ch.fine_offset = target - base;
            }
            return;
        }
        if (ch.step == 0xFFFFFFFF) return;
        const uint64_t d = 9u * speed;
        if (ch.step < ch.porta_target) {
            ch.step = ch.step + d >= ch.porta_target ? ch.porta_target : uint32_t(ch.step + d);
        } else if (ch.step > ch.porta_target) {
            // `step` is unsigned, so a distance larger than it is caught before the subtraction
            // could wrap to a huge value.
            ch.step = ch.step < d || ch.step - d <= ch.porta_target ? ch.porta_target
                                                                    : uint32_t(ch.step - d);
        }
    }

    // Interrupts between waveform steps: a tick of 20 at speed 6 gives 3. Speed 0 keeps the
    // current interval. The minimum is 1 because the countdown is decremented before it is tested,
    // and one starting at 0 would miss zero.
    uint16_t interval_for(uint16_t speed, uint16_t current) const {
        uint16_t interval = speed != 0 ? uint16_t(tick_length() / speed) : current;
        return interval == 0 ? 1 : interval;
    }

    // The rate's meaning depends on the handler: for Porta it is a signed amount applied once per
    // tick interval, for volume slides it is what one interrupt takes off the countdown.
    void start_slide(int rate, Handler h) {
        slide_rate = rate;
        slide_countdown = int(clock.tick_interval);
        handler = h;
    }

    void row_time(const PatternCell& cell, std::span<const uint8_t> sample_volumes) {
        if (cell.instrument != 0) {
            ch.instrument = cell.instrument;
            ch.volume =
                cell.instrument < sample_volumes.size() ? sample_volumes[cell.instrument] : 0;
            // On the UltraSound a lone instrument number recentres the pan and stores the volume,
            // but `audible` waits for a note or a volume command. The Sound Blaster is heard to
            // change at once.
            if (gus) {
                ch.pan = 8;
            } else {
                ch.audible = ch.volume;
            }
        }
        if (cell.note != NO_NOTE_INDEX_CELL) {
            ch.note = cell.note;
            ch.fine_offset = 0;
            ch.step = uint32_t(note_pitch_value(Card::SoundBlaster, cell.note));
            ch.audible = ch.volume;
        }
        const uint8_t p = cell.parameter;
        const int x = p >> 4, y = p & 15;
        const uint8_t e = cell.command;
        // These command numbers carry the target note themselves, which leaves the whole parameter
        // free for the speed.
        if (e >= COMMAND_TONE_PORTA_TARGET && e != COMMAND_TONE_PORTA_CONTINUE) {
            const auto target_note = uint8_t(e - COMMAND_TONE_PORTA_TARGET);
            ch.porta_target =
                uint32_t(note_pitch_value(clock.card, target_note)) & (gus ? 0xFFFFu : 0xFFFFFFFFu);
            ch.porta_speed = p;
            tone_porta_step(p != 0 ? p : ch.porta_speed);
            return;
        }
        switch (e) {
            case COMMAND_TONE_PORTA_CONTINUE:
                // A non-zero parameter counts for this row alone; the remembered speed is not
                // replaced.
                tone_porta_step(p != 0 ? p : ch.porta_speed);
                break;
            case COMMAND_PORTAMENTO_UP:
            case COMMAND_PORTAMENTO_DOWN:
                // The UltraSound spreads the slide over the row's ticks, while the Sound Blaster
                // makes one jump of 8 * p here. The sum is taken in 64 bits so it cannot wrap:
                // step 65000 with p = 100 gives 65800 and is held at 65535.
                if (gus) {
                    start_slide(e == COMMAND_PORTAMENTO_UP ? p : -int(p), Handler::Porta);
                } else if (ch.step != 0xFFFFFFFF) {
                    if (e == COMMAND_PORTAMENTO_UP) {
                        const uint64_t sum = uint64_t(ch.step) + 8u * p;
                        if (sum < 0xFFFF) {
                            ch.step = uint32_t(sum);
                        } else if (sum <= 0x1FFFF) {
                            ch.step = 0xFFFF;
                        }
                    } else {
                        ch.step = ch.step < 8u * p ? 80 : ch.step - 8u * p;
                    }
                }
                break;
            case COMMAND_TONE_PORTA_VOLUME_SLIDE:
                // The parameter holds the volume rate, so the pitch moves at the remembered
                // portamento speed. The UltraSound reads just the low nibble as the rate, the
                // Sound Blaster the whole byte.
                start_slide(gus ? y : p, Handler::VolumeDown);
                tone_porta_step(ch.porta_speed);
                break;
            case COMMAND_VIBRATO:
                // A zero nibble keeps the earlier depth or speed, so a vibrato can be continued
                // without repeating its values.
                if (y != 0) ch.vibrato_depth = uint16_t(y);
                if (x != 0) ch.vibrato_speed = uint16_t(2 * x);
                ch.vibrato_interval = ch.vibrato_countdown =
                    interval_for(ch.vibrato_speed, ch.vibrato_interval);
                // Taken after the note has been set, since this is the pitch the end of the row
                // returns to.
                vibrato_base = ch.step;
                handler = Handler::Vibrato;
                break;
            case COMMAND_VIBRATO_VOLUME_SLIDE:
                start_slide(y, Handler::VibratoVolumeDown);
                vibrato_base = ch.step;
                break;
            case COMMAND_TREMOLO:
                // Unlike vibrato, a zero nibble is stored: depth 0 leaves the volume unchanged,
                // while speed 0 still keeps the old interval.
                ch.tremolo_depth = uint16_t(y);
                ch.tremolo_speed = uint16_t(x);
                ch.tremolo_interval = ch.tremolo_countdown =
                    interval_for(ch.tremolo_speed, ch.tremolo_interval);
                handler = Handler::Tremolo;
                break;
            case COMMAND_SET_PAN:
                if (gus) ch.pan = x;
                break;
            case COMMAND_VOLUME_SLIDE:
                // Any high nibble means up and the low nibble is then ignored: 0x25 slides up at
                // rate 2, 0x05 down at rate 5.
                if (p <= 15) {
                    start_slide(p, Handler::VolumeDown);
                } else {
                    start_slide(x, Handler::VolumeUp);
                }
                break;
            case COMMAND_SET_VOLUME:
                // Larger values are ignored, not clamped.
                if (p <= MAX_VOLUME) set_volume(p);
                break;
            case COMMAND_EXTENDED:
                extended(x, y);
                break;
            default:
                break;
        }
    }

    void extended(int x, int y) {
        switch (x) {
            case 1:
                if (gus) ch.fine_offset += 3 * y;
                break;
            case 2:
                if (gus) ch.fine_offset -= 3 * y;
                break;
            case 4:
                // The waveform belongs to the song, so it affects other channels played with the
                // same EngineSong. A value above 2 keeps the waveform but still restarts the
                // position.
                if (y <= 2) song.vibrato_wave = y;
                ch.vibrato_position = 0;
                break;
            case 7:
                if (y <= 2) song.tremolo_wave = y;
                ch.tremolo_position = 0;
                break;
            case 10:
                set_volume(std::min<int>(ch.volume + y, MAX_VOLUME));
                break;
            case 11:
                set_volume(std::max(ch.volume - y, 0));
                break;
            default:
                break;
        }
    }

    // Moves the volume by one when the countdown drops below zero, then reloads it and discards
    // the remainder. With a tick interval of 20 and rate 6 it runs 20, 14, 8, 2, -4, so the fourth
    // interrupt makes the step.
    void volume_tick(bool up) {
        const auto r = int16_t(slide_countdown - slide_rate);
        if (r >= 0) {
            slide_countdown = r;
            return;
        }
        slide_countdown = int(clock.tick_interval);
        if (up && ch.volume <= 63) set_volume(ch.volume + 1);
        if (!up && ch.volume > 0) set_volume(ch.volume - 1);
    }

    void vibrato_tick(uint32_t row_countdown) {
        // The Sound Blaster vibrato writes into `step` itself, so without this restore the bend
        // would leak into the next row. The UltraSound keeps its bend in a separate offset and
        // just clears it.
        if (gus ? row_countdown == 0 : row_countdown <= 1) {
            if (gus) {
                vibrato_offset = 0;
            } else {
                ch.step = vibrato_base;
            }
            return;
        }
        if (--ch.vibrato_countdown != 0) return;
        ch.vibrato_countdown = ch.vibrato_interval;
        // The position advances by 2 and wraps at 256, so halving it runs through 128 table
        // entries.
        ch.vibrato_position =
            uint16_t(ch.vibrato_position + 2 == 256 ? 0 : ch.vibrato_position + 2);
        const int w = waveform(song.vibrato_wave)[(ch.vibrato_position / 2) % 128];
        if (gus) {
            // The offset is replaced at each step, not added up. A table value of 2500 at depth 4
            // would give 16, hence an offset of 160.
            const int v = std::abs(w) * ch.vibrato_depth * 16 / 10000;
            vibrato_offset = 10 * (w < 0 ? -v : v);
            return;
        }
        if (ch.step == 0xFFFFFFFF) return;
        // Added to the running `step`, with negative table values weighted twice as much: at depth
        // 4, 2500 would add 16 and -2500 would take off 32.
        const int delta =
            w < 0 ? -(-w * ch.vibrato_depth * 32 / 10000) : w * ch.vibrato_depth * 16 / 10000;
        // A negative delta works through unsigned wraparound. A set top bit means the result fell
        // below zero, and the old step is kept.
        const uint32_t next = ch.step + uint32_t(delta);
        if ((next & 0x80000000u) == 0) ch.step = next;
    }

    // Changes build on the current volume and are not undone at the end of the row. The position
    // wraps at 128, so after halving just table entries 0 to 63 are reached.
    void tremolo_tick() {
        if (--ch.tremolo_countdown != 0) return;
        ch.tremolo_countdown = ch.tremolo_interval;
        ch.tremolo_position =
            uint16_t(ch.tremolo_position + 2 == 128 ? 0 : ch.tremolo_position + 2);
        const int w = waveform(song.tremolo_wave)[(ch.tremolo_position / 2) % 128];
        const int change = std::abs(w) * ch.tremolo_depth / 128;
        set_volume(w < 0 ? std::max(ch.volume - change, 0)
                         : std::min<int>(ch.volume + change, MAX_VOLUME));
    }

    // How many of the next interrupts only count down, `row_countdown` being the value the
    // first of them sees; `skip` then plays that many at once.
    static constexpr uint32_t FOREVER = 0xFFFFFFFF;

    // Counts the interrupts that keep the countdown at zero or above: 20 at rate 6 gives 3, and
    // the fourth acts. Rate 0 does not act at all. Countdowns that volume_tick's 16-bit arithmetic
    // could not hold return 0, so they are played one by one.
    uint32_t quiet_volume() const {
        if (slide_countdown < 0 || slide_countdown > 0x7FFF || slide_rate < 0) return 0;
        return slide_rate == 0 ? FOREVER : uint32_t(slide_countdown / slide_rate);
    }

    // A countdown of 5 has four idle interrupts, as the fifth reaches zero and acts.
    static uint32_t quiet_countdown(uint16_t countdown) {
        return countdown == 0 ? 0 : countdown - 1u;
    }

    uint32_t quiet_vibrato(uint32_t row_countdown) const {
        // The last interrupt (the last two on the Sound Blaster) put the pitch back.
        const uint32_t before_end =
            gus ? row_countdown : (row_countdown == 0 ? 0 : row_countdown - 1);
        return std::min(before_end, quiet_countdown(ch.vibrato_countdown));
    }

    // Must not exceed the number of idle interrupts, or skip would jump over an action. Too low a
    // value merely costs time, since play_to then calls interrupt, which handles idle ones too.
    uint32_t quiet(uint32_t row_countdown) const {
        switch (handler) {
            case Handler::None:
                return FOREVER;
            case Handler::Porta:
                return slide_countdown > 0 ? uint32_t(slide_countdown - 1) : 0;
            case Handler::VolumeUp:
            case Handler::VolumeDown:
                return quiet_volume();
            case Handler::Vibrato:
                return quiet_vibrato(row_countdown);
            case Handler::VibratoVolumeDown:
                return ch.vibrato_interval == 0xFFFF
                           ? quiet_vibrato(row_countdown)
                           : std::min(quiet_vibrato(row_countdown), quiet_volume());
            case Handler::Tremolo:
                return quiet_countdown(ch.tremolo_countdown);
        }
        return 0;
    }

    // Has to take off exactly what `n` calls of interrupt would, with `n` no larger than quiet
    // returned. A change to a countdown in interrupt needs the same change here and in quiet.
    void skip(uint32_t n) {
        const bool volume =
            handler == Handler::VolumeUp || handler == Handler::VolumeDown ||
            (handler == Handler::VibratoVolumeDown && ch.vibrato_interval != 0xFFFF);
        if (handler == Handler::Porta) slide_countdown -= int(n);
        if (volume) slide_countdown -= int(n) * slide_rate;
        if (handler == Handler::Vibrato || handler == Handler::VibratoVolumeDown)
            ch.vibrato_countdown = uint16_t(ch.vibrato_countdown - n);
        if (handler == Handler::Tremolo) ch.tremolo_countdown = uint16_t(ch.tremolo_countdown - n);
    }

    // `row_countdown` is the number of interrupts left after this one, so the last of the row sees
    // 0.
    void interrupt(uint32_t row_countdown) {
        switch (handler) {
            case Handler::None:
                break;
            case Handler::Porta:
                if (--slide_countdown != 0) break;
                slide_countdown = int(clock.tick_interval);
                // Division truncates toward zero, so rates 5 and -5 move by 7 and -7. The limit is
                // tested before adding, so one step may pass it; downward slides are not limited.
                if (const int s = 3 * slide_rate / 2; s < 0 || ch.fine_offset <= PORTA_UP_LIMIT) {
                    ch.fine_offset = int16_t(ch.fine_offset + s);
                }
                break;
            case Handler::VolumeUp:
                volume_tick(true);
                break;
            case Handler::VolumeDown:
                volume_tick(false);
                break;
            case Handler::Vibrato:
                vibrato_tick(row_countdown);
                break;
            case Handler::VibratoVolumeDown:
                vibrato_tick(row_countdown);
                // An interval of 0xFFFF suspends the volume slide; quiet and skip make the same
                // test and must agree with this one.
                if (ch.vibrato_interval != 0xFFFF) volume_tick(false);
                break;
            case Handler::Tremolo:
                tremolo_tick();
                break;
        }
    }

    // Returns 0 while the channel has no instrument or no note. The UltraSound bend is added here
    // for the vibrato handlers; on the Sound Blaster `step` already contains it.
    double hz() const {
        if (ch.instrument == 0 || ch.note == EngineChannel::NO_NOTE_INDEX) return 0;
        if (gus) {
            const bool vibrating =
                handler == Handler::Vibrato || handler == Handler::VibratoVolumeDown;
            return pitch_value_hz(
                Card::Gus,
                gus_register_value(ch.note, ch.fine_offset + (vibrating ? vibrato_offset : 0)));
        }
        return pitch_value_hz(Card::SoundBlaster, ch.step);
    }

    static constexpr uint8_t NO_NOTE_INDEX_CELL = 0xFF;
};

}  // namespace

Course play_engine_row(const CardClock& clock, uint32_t interrupts, EngineChannel& channel,
                       EngineSong& song, const PatternCell& cell,
                       std::span<const uint8_t> sample_volumes, std::span<const uint32_t> moments) {
    Course course;
    play_engine_row(clock, interrupts, channel, song, cell, sample_volumes, moments, course);
    return course;
}

// Reuses the vectors in `course`, which spares allocations when many candidates are tried.
// `moments` should ascend: a moment already passed samples the current state, and moment 0 samples
// the row before its first interrupt.
void play_engine_row(const CardClock& clock, uint32_t interrupts, EngineChannel& channel,
                     EngineSong& song, const PatternCell& cell,
                     std::span<const uint8_t> sample_volumes, std::span<const uint32_t> moments,
                     Course& course) {
    RowPlayer player{clock, channel, song};
    player.row_time(cell, sample_volumes);
    course.hz.clear();
    course.volume.clear();
    course.hz.reserve(moments.size());
    course.volume.reserve(moments.size());
    uint32_t done = 0;
    // Plays up to interrupt `until`, the stretches where handlers only count down at once.
    auto play_to = [&](uint32_t until) {
        // Keeps `done` below `interrupts` inside the loop, so the unsigned row countdown cannot
        // wrap.
        until = std::min(until, interrupts);
        while (done < until) {
            const uint32_t row_countdown = interrupts - 1 - done;
            // Capped at the requested moment, so a long idle stretch does not run past a sampling
            // point.
            const uint32_t quiet = std::min(player.quiet(row_countdown), until - done);
            if (quiet != 0) {
                player.skip(quiet);
                done += quiet;
            } else {
                player.interrupt(row_countdown);
                ++done;
            }
        }
    };
    for (const uint32_t moment : moments) {
        play_to(moment);
        course.hz.push_back(player.hz());
        course.volume.push_back(player.ch.audible);
    }
    // Finishes the row after the last moment, so the channel is left as the next row expects to
    // find it.
    play_to(interrupts);
}

}  // namespace modconv
