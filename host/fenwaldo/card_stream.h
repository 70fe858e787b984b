// The card's own stream over a whole run, for the demo's WAV file and its window.
//
// The Sound Blaster's DAC is a held value that the machine samples at every timer period. This
// stream lays those samples on the grid of the mixer's period (120 PIT clocks, about 9,943 a
// second) from power-on to the present: samples taken at another period (the BIOS timer before
// the tune starts) are held onto the grid as the DAC holds them, and with no card fitted the held
// value is silence. So the stream is always as long as the run.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "host/audio_source.h"
#include "platform/machine.h"

constexpr VirtualTime CARD_STREAM_PERIOD_UNITS = 120 * PIT_CLOCK_UNITS;
constexpr double CARD_STREAM_RATE_HZ =
    double(TIME_UNITS_PER_SECOND) / double(CARD_STREAM_PERIOD_UNITS);

class CardStream {
  public:
    explicit CardStream(Machine& machine) : machine_(machine) {}

    // Appends the frames from the last call up to the machine's present time; returns the rate.
    double take(std::vector<StereoFrame>& out);
    // The same, as a runner's audio source (the stream must outlive it).
    AudioSource source() {
        return [this](std::vector<AudioBatch>& out) {
            AudioBatch batch;
            batch.rate_hz = take(batch.frames);
            out.push_back(std::move(batch));
        };
    }

  private:
    void hold_until(VirtualTime time, std::vector<StereoFrame>& out);

    Machine& machine_;
    VirtualTime next_grid_time_ = 0;
    uint8_t held_ = 0x80;  // the DAC's silence
};
