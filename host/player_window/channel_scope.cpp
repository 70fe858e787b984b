/*
 * Fills the points by stepping through the sample's bytes from the reported position, taking the
 * nearest earlier byte without interpolation; points past the end of a one-shot sample, or of a
 * silent channel, stay zero.
 */
#include "host/player_window/channel_scope.h"

#include <algorithm>

void channel_scope(const modconv::NativeModule& module, const PlayerStatus::ChannelPlay& play,
                   int level, double seconds, std::span<float> points) {
    std::fill(points.begin(), points.end(), 0.0f);
    if (play.sample == 0 || play.sample > module.samples.size() || level == 0) return;
    const modconv::NativeSample& sample = module.samples[play.sample - 1];
    const size_t length = sample.data.size();
    const size_t loop_start = 2u * sample.loop_start_words;
    const size_t loop_length = 2u * sample.loop_length_words;
    // A looped sample turns back at its loop's end, not at the end of its data; the minimum keeps
    // a loop that claims more than the data within it.
    const size_t end = loop_length != 0 ? std::min(length, loop_start + loop_length) : length;
    if (end == 0) return;
    // Bytes per point: 8000 bytes a second for 0.02 s over 256 points is 0.625, so neighbouring
    // points may read the same byte.
    const double step = play.bytes_per_second * seconds / double(points.size());
    // Scales a signed byte at level 64 to -1..1; byte -128 at level 32 gives -0.5.
    const float gain = float(level) / 64.0f / 128.0f;
    for (size_t i = 0; i < points.size(); ++i) {
        auto at = size_t(play.position + double(i) * step);
        if (at >= end) {
            if (loop_length == 0 || loop_start >= end) break;  // a one-shot sample has ended
            // With a loop from 100 to 150, position 170 becomes 100 + 70 % 50 = 120.
            at = loop_start + (at - loop_start) % (end - loop_start);
        }
        points[i] = float(int8_t(sample.data[at])) * gain;
    }
}
