/*
 * Runs a program unpaced, giving each frame and its audio to the caller's callbacks. The same sink
 * serves the run and the frames after its end, so limits and signals apply to both.
 */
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
    const auto sink = [&](const Frame& frame) {
        if (options.on_frame) options.on_frame(frame);
        pass_audio(options, audio);
        // Counted after delivery, so the frame that reaches the limit still gets out with its
        // audio.
        limit.count();
        stop_if_signalled();
    };
    int status = run_with_frame_sink(machine, program, sink);
    if (program_ended(status) && options.end_screen_frames != 0) {
        uint64_t shown = 0;
        status = wait_after_end(machine, [&](const Frame& frame) {
            sink(frame);
            // Carries the program's own status, so the extra frames do not change the result.
            if (++shown == options.end_screen_frames) throw ProgramExit{status};
        });
    }
    // Collects what was made since the last frame.
    pass_audio(options, audio);
    return status;
}
