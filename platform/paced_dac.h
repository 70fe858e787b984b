// A DAC that holds the last value a program wrote and is sampled at every timer period the
// machine raises: the output of a card in direct mode (the Sound Blaster's command 10h), whose
// program writes one value per timer interrupt. Sampling at raised periods, delivered or not,
// keeps the stream steady when the program loses interrupts: a lost one repeats a value
// instead of shortening the stream.
//
// The samples are unsigned 8-bit, 0x80 the silence, handed over as sound blocks, one per run
// of equal spacing, so a host can tell the timer's rate at every moment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/sound_block.h"
#include "platform/virtual_time.h"

class PacedDac {
  public:
    static constexpr uint8_t SILENCE = 0x80;

    PacedDac() = default;
    // Not copied: it keeps pointers into its own sample buffer.
    PacedDac(const PacedDac&) = delete;
    PacedDac& operator=(const PacedDac&) = delete;

    void hold(uint8_t value) { held_ = value; }
    uint8_t held() const { return held_; }

    // Called at every raised timer period: appends the held value. The machine calls it
    // inline, so it is a handful of instructions: a run is noted only where the spacing changes.
    void sample(VirtualTime when) {
        if (next_sample_ == room_end_) make_room();
        *next_sample_++ = held_;
        const VirtualTime period = when - last_sample_time_;
        last_sample_time_ = when;
        if (period != run_period_) start_run(when, period);
    }
    // Hands over everything sampled so far: a block per run of samples `period` apart, at
    // TIME_UNITS_PER_SECOND / `period` Hz (the first run since power-on has no sample before
    // it: its rate is 0), each block taking up where the one before ended.
    std::vector<SoundBlock> collect();

    // The form of the blocks of samples `period` apart.
    static SoundFormat format(VirtualTime period);

  private:
    // Samples of equal spacing from samples_[first] up to the next run's first sample: the
    // first at `start`, each `period` after the sample before it (the first one too, so runs
    // stay whole across collections).
    struct Run {
        VirtualTime start = 0;
        VirtualTime period = 0;
        size_t first = 0;
    };
    // A spacing no two samples have: the next sample starts a run.
    static constexpr VirtualTime NO_RUN = -1;

    // The rare parts of sample(), out of line.
    [[gnu::noinline]] void make_room();
    [[gnu::noinline]] void start_run(VirtualTime when, VirtualTime period);

    uint8_t held_ = SILENCE;
    // The sample buffer grows in steps ahead of use: samples_ holds the values up to
    // `next_sample_` and room up to `room_end_`; `run_period_` is the last run's spacing.
    std::vector<Run> runs_;
    std::vector<uint8_t> samples_;
    uint8_t* next_sample_ = nullptr;
    uint8_t* room_end_ = nullptr;
    VirtualTime run_period_ = NO_RUN;
    bool sampled_before_ = false;
    VirtualTime last_sample_time_ = 0;
};
