/*
 * Simulates one channel for one row. play_tracker_row applies the instrument, then the note, then
 * the commands that act at the start of the row; after recording tick 0 it runs the sliding and
 * oscillating commands once for each later tick. TrackerChannel carries period, volume, remembered
 * parameters and wave positions onward, so a channel's rows must be played in song order with the
 * same object. Vibrato and tremolo change only the recorded values, while slides change the
 * channel itself.
 */
#include "tools/modconv/tracker_row.h"

#include <algorithm>
#include <cmath>

namespace modconv {

namespace {

constexpr double AMIGA_CLOCK_HZ = 3546895.0;
// Named for pitch, not number: a higher note has a smaller period, so this is the numeric minimum.
constexpr int HIGHEST_PERIOD = 113;
constexpr int LOWEST_PERIOD = 856;

// ProTracker's vibrato and tremolo table: half a sine, 32 steps.
constexpr std::array<int, 32> SINE = {0,   24,  49,  74,  97,  120, 141, 161, 180, 197, 212,
                                      224, 235, 244, 250, 253, 255, 253, 250, 244, 235, 224,
                                      212, 197, 180, 161, 141, 120, 97,  74,  49,  24};

// The table entry for a position 0..63 and a waveform (0 sine, 1 ramp down, 2 square); the
// second half is negative.
int wave_value(int position, int wave) {
    const int i = position & 31;
    int magnitude = 0;
    // Bit 2 is masked off because it is no part of the shape; it tells a new note to keep the wave
    // position.
    switch (wave & 3) {
        case 1:
            magnitude = i * 8;
            if (position & 32) magnitude = 255 - magnitude;
            // Position 31 gives 248, 32 jumps to -255 and 63 ends at -7.
            return (position & 32) ? -magnitude : magnitude;  // falls through the cycle
        case 2:
        case 3:
            magnitude = 255;
            break;
        default:
            magnitude = SINE[size_t(i)];
            break;
    }
    return (position & 32) ? -magnitude : magnitude;
}

}  // namespace

double period_hz(int period) {
    return period > 0 ? AMIGA_CLOCK_HZ / period : 0;
}

int finetuned_period(uint16_t period, int finetune) {
    if (period == 0) return 0;
    // Finetune counts eighths of a semitone, 96 to the octave: period 428 at -8 becomes 453.
    return int(std::lround(period * std::pow(2.0, -finetune / 96.0)));
}

TrackerCourse play_tracker_row(int ticks, TrackerChannel& ch, const TrackerCell& cell,
                               std::span<const TrackerSample> samples, int plays) {
    const uint8_t p = cell.parameter;
    const int x = p >> 4, y = p & 15;
    const uint8_t e = cell.command;
    const bool to_note = e == 0x3 || e == 0x5;

    // Comes before the period so that a new note is tuned with the new sample's finetune. An
    // instrument without a note resets the volume but leaves the period as it is.
    if (cell.instrument != 0 && cell.instrument <= samples.size()) {
        const TrackerSample& s = samples[cell.instrument - 1];
        ch.sample = cell.instrument;
        ch.volume = std::min<int>(s.volume, 64);
        ch.finetune = signed_finetune(s.finetune);
    }
    if (cell.period != 0) {
        const int target = finetuned_period(cell.period, ch.finetune);
        // A slide to a note leaves the current period alone; the ticks below move it towards the
        // target.
        if (to_note) {
            ch.porta_target = target;
        } else {
            ch.period = target;
            if ((ch.vibrato_wave & 4) == 0) ch.vibrato_position = 0;
            if ((ch.tremolo_wave & 4) == 0) ch.tremolo_position = 0;
        }
    }
    // Row-time commands.
    switch (e) {
        case 0x3:
            // Zero keeps the earlier speed. Command 5 relies on that stored speed too, since its
            // own parameter holds the volume slide.
            if (p != 0) ch.porta_speed = p;
            break;
        case 0x4:
            if (x != 0) ch.vibrato_speed = uint8_t(x);
            if (y != 0) ch.vibrato_depth = uint8_t(y);
            break;
        case 0x7:
            if (x != 0) ch.tremolo_speed = uint8_t(x);
            if (y != 0) ch.tremolo_depth = uint8_t(y);
            break;
        case 0xC:
            ch.volume = std::min<int>(p, 64);
            break;
        case 0xE:
            // The delay's repeats come all at the start: the course is seen per row.
            for (int k = 0; k < plays; ++k) {
                if (x == 1 && ch.period != 0) ch.period = std::max(ch.period - y, HIGHEST_PERIOD);
                if (x == 2 && ch.period != 0) ch.period = std::min(ch.period + y, LOWEST_PERIOD);
                if (x == 10) ch.volume = std::min(ch.volume + y, 64);
                if (x == 11) ch.volume = std::max(ch.volume - y, 0);
            }
            if (x == 4) ch.vibrato_wave = uint8_t(y);
            if (x == 7) ch.tremolo_wave = uint8_t(y);
            break;
        default:
            break;
    }

    TrackerCourse course;
    course.hz.reserve(size_t(std::max(ticks, 0)) + 2);
    course.volume.reserve(size_t(std::max(ticks, 0)) + 2);
    auto record = [&](int period, int volume) {
        course.hz.push_back(ch.sample != 0 ? period_hz(period) : 0);
        course.volume.push_back(ch.sample != 0 ? volume : 0);
    };
    auto volume_slide = [&](int up, int down) {
        // The up nibble wins when both are set: 0x38 raises the volume by 3.
        if (up != 0) {
            ch.volume = std::min(ch.volume + up, 64);
        } else {
            ch.volume = std::max(ch.volume - down, 0);
        }
    };
    auto tone_porta = [&] {
        if (ch.porta_target == 0 || ch.period == 0) return;
        // Stops at the target without overshoot: from 428 to 404 at speed 10 the periods run 418,
        // 408, 404.
        if (ch.period < ch.porta_target) {
            ch.period = std::min(ch.period + ch.porta_speed, ch.porta_target);
        } else if (ch.period > ch.porta_target) {
            ch.period = std::max(ch.period - ch.porta_speed, ch.porta_target);
        }
    };
    auto vibrato = [&] {
        // Division truncates towards zero, so both halves of the sine swing equally: depth 15 at
        // the peak of 255 gives 29 either way.
        const int delta = wave_value(ch.vibrato_position, ch.vibrato_wave) * ch.vibrato_depth / 128;
        ch.vibrato_position = uint8_t((ch.vibrato_position + ch.vibrato_speed) & 63);
        return ch.period + delta;
    };

    record(ch.period, ch.volume);  // tick 0
    // Starts at 1, so a 6-tick row slides five times: command 1 with parameter 2 takes period 428
    // to 418.
    for (int tick = 1; tick < ticks; ++tick) {
        int period = ch.period;
        int volume = ch.volume;
        switch (e) {
            case 0x1:
                if (ch.period != 0) period = ch.period = std::max(ch.period - p, HIGHEST_PERIOD);
                break;
            case 0x2:
                if (ch.period != 0) period = ch.period = std::min(ch.period + p, LOWEST_PERIOD);
                break;
            case 0x3:
                tone_porta();
                period = ch.period;
                break;
            case 0x4:
                period = vibrato();
                break;
            case 0x5:
                tone_porta();
                period = ch.period;
                volume_slide(x, y);
                volume = ch.volume;
                break;
            case 0x6:
                period = vibrato();
                volume_slide(x, y);
                volume = ch.volume;
                break;
            case 0x7: {
                const int delta =
                    wave_value(ch.tremolo_position, ch.tremolo_wave) * ch.tremolo_depth / 64;
                ch.tremolo_position = uint8_t((ch.tremolo_position + ch.tremolo_speed) & 63);
                // Only the local is changed, so ch.volume stays the centre of the swing.
                volume = std::clamp(ch.volume + delta, 0, 64);
                break;
            }
            case 0xA:
                volume_slide(x, y);
                volume = ch.volume;
                break;
            default:
                break;
        }
        record(period, volume);
    }
    // Read from the channel, so the last vibrato or tremolo offset is gone. A 6-tick row thus
    // yields 7 entries.
    record(ch.period, ch.volume);  // what the row leaves
    return course;
}

}  // namespace modconv
