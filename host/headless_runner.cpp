#include "host/headless_runner.h"

#include <vector>

namespace {

// The sink refers to this call's locals: take it off the machine however the run ends.
struct FrameSinkScope {
    Machine& machine;
    ~FrameSinkScope() { machine.on_frame(nullptr); }
};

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
    uint64_t frames = 0;
    const FrameSinkScope scope(machine);
    machine.on_frame([&](const Frame& frame) {
        if (options.on_frame) options.on_frame(frame);
        pass_audio(options, audio);
        ++frames;
        if (options.max_frames != 0 && frames >= options.max_frames) {
            throw ProgramExit{STATUS_FRAME_LIMIT};
        }
    });
    const int status = machine.run(program);
    pass_audio(options, audio);
    return status;
}
