// One GF1 voice: its registers and the per-frame work of the chip's voice engine. Private to
// the GF1 device; the rules it follows are listed in gf1.h.
#pragma once

#include <array>
#include <cstdint>

#include "platform/gf1_mix.h"
#include "platform/gf1_registers.h"

// The most frames one render call makes.
constexpr uint32_t MAX_RENDER_FRAMES = 1024;

struct Gf1Voice {
    // Registers as stored. Positions are 20.9 fixed point byte addresses.
    uint8_t control = gf1::CONTROL_STOPPED;
    uint16_t frequency = 0;
    uint32_t start = 0;
    uint32_t end = 0;
    uint32_t position = 0;
    uint8_t ramp_rate = 0;
    uint8_t ramp_start = 0;
    uint8_t ramp_end = 0;
    uint8_t ramp_control = gf1::RAMP_STOPPED;
    uint16_t volume = 0;
    uint8_t pan = 7;

    // Derived from volume and pan whenever either changes: out = s x gain / 2^24 per channel,
    // rounded toward zero. The same gains as floats scaled by 2^-24 are exact (a gain has nine
    // significant bits), and so is their product with any sample, which is what lets the mix
    // work on four frames at a time (gf1_voice.cpp).
    int32_t gain_left = 0;
    int32_t gain_right = 0;
    float scale_left = 0;
    float scale_right = 0;

    bool running() const { return (control & gf1::CONTROL_HALTED) == 0; }

    void write(uint8_t reg, uint16_t value);
    uint16_t read(uint8_t reg) const;

    // Plays `frames` frames from `memory` (card memory followed by a copy of its first byte, so
    // the byte after any address is at hand, then MIX_READ_SLACK bytes) through `mix`, adding
    // into `left` and `right`, or storing there when `overwrite`: the first voice heard in a
    // render then also clears what it does not play. Stops early, setting bit 0, at the end of
    // a one-shot sample. False when nothing could be heard (the buffers are left alone): a voice
    // too quiet to reach one step of the output only moves on. `frames` is at most
    // MAX_RENDER_FRAMES.
    bool render(const uint8_t* memory, Gf1MixStretch mix, int32_t* left, int32_t* right,
                uint32_t frames, bool overwrite);

  private:
    void update_gains();
};

// The chip's logarithmic gain for a 12-bit volume, as a multiplier of 2^-24 [LPC-GUS].
int32_t gf1_gain(int32_t volume_12);
