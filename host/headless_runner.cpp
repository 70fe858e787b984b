#include "host/headless_runner.h"

#include <vector>

#include "host/stop_signals.h"

namespace {

void pass_audio(const HeadlessOptions& options, std::vector<AudioBatch>& batches) {
    if (!options.audio) return;
    batches.clear();
    options.audio(batches);
    if (!options.on_audio) return;
    for (const AudioBatch& batch : batches) options.on_audio(batch);
}

}  // namespace

int run_headless(Machine& machine, const Program& program, const HeadlessOptions& options) {
    std::vector<AudioBatch> audio;
    FrameLimit limit(options.max_frames);
    const int status = run_with_frame_sink(machine, program, [&](const Frame& frame) {
        if (options.on_frame) options.on_frame(frame);
        pass_audio(options, audio);
        limit.count();
        stop_if_signalled();
    });
    pass_audio(options, audio);
    return status;
}
