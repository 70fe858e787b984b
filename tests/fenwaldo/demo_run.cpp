/*
 * Plays the demo once, start to finish, in memory: the setup becomes options, then a machine
 * configuration, and a per-frame callback gathers the record while the run is under way.
 */
#include "demo_run.h"

#include "demo/demo_main.h"
#include "host/fenwaldo/options.h"
#include "host/frame_image.h"
#include "host/headless_runner.h"

// The machine as the front end builds it from its options.
MachineConfig demo_machine_config(const DemoSetup& setup) {
    DemoOptions options;
    options.cards.card = setup.card;
    options.keys = setup.keys;
    return machine_config(options, setup.dos_directory);
}

DemoRun run_demo(const DemoSetup& setup) {
    DemoRun run;
    std::ostringstream console, errors;
    MachineConfig config = demo_machine_config(setup);
    // The configuration keeps only the streams' addresses, so both are declared before the machine
    // and outlive it.
    config.standard_output = &console;
    config.standard_error = &errors;
    Machine machine(config);
    SceneWatch scenes;
    HeadlessOptions options;
    options.on_frame = [&](const Frame& frame) {
        scenes.see(frame);
        run.frames.push_back({frame.number, frame.time, frame.video_mode, frame_digest(frame)});
        // Calling an empty std::function throws, so a setup without a callback is skipped here.
        if (setup.on_frame) setup.on_frame(frame);
    };
    options.end_screen_frames = setup.end_screen_frames;
    // 42,000 frames, about ten minutes at 70 a second.
    options.max_frames = 70 * 600;  // a tune that never ends fails the test instead of hanging
    run.status = run_headless(machine, demo_main, options);
    run.scenes = scenes.changes();
    run.console = console.str();
    run.errors = errors.str();
    run.end_time = machine.now();
    return run;
}
