// What reached the Sound Blaster's DAC, read from a fake's port log. (From the emulated card:
// samples_at_period in tests/support/dac_blocks.h.)
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/sound_blaster.h"
#include "sound/drivers/mixer.h"
#include "tests/support/dac_blocks.h"
#include "tests/support/fake_pc.h"

// The data byte of the last direct-output command written to the DSP's port `dsp`.
inline uint8_t last_direct_output(const FakePc& pc, uint16_t dsp) {
    const std::vector<PortAccess> w = pc.writes();
    for (size_t i = w.size(); i-- > 1;)
        if (w[i].port == dsp && w[i - 1].port == dsp && w[i - 1].value == DSP_DIRECT_OUTPUT)
            return uint8_t(w[i].value);
    ADD_FAILURE() << "no direct-output command written";
    return 0;
}
