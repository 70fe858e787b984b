// Saves frames as PNG files (png_file.h) on a small pool of threads, so a run that keeps many
// frames goes on while earlier ones are encoded. Each file is what write_png makes of its
// frame, whichever thread writes it.
//
//     FrameSaver saver;
//     options.on_frame = [&](const Frame& frame) { saver.save(name_for(frame), frame); };
//     run_headless(machine, program, options);
//     saver.finish();  // every file written, or the first failure thrown
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/machine.h"

class FrameSaver {
  public:
    // `threads` 0 picks a few, leaving a core for the machine.
    explicit FrameSaver(unsigned threads = 0);
    // Waits for the files still queued; a failure then goes unreported (call finish()).
    ~FrameSaver();
    FrameSaver(const FrameSaver&) = delete;
    FrameSaver& operator=(const FrameSaver&) = delete;

    // Queues a copy of `frame` for `path`. Waits while the queue is full, so memory stays
    // bounded when the machine outruns the encoders. Throws the first failure of an earlier
    // file (std::runtime_error naming it) as soon as one is known.
    void save(const std::filesystem::path& path, const Frame& frame);
    // Waits until every queued file is written; throws the first failure if there was one.
    void finish();

  private:
    struct Job {
        std::filesystem::path path;
        std::unique_ptr<Frame> frame;
    };

    void work();
    void throw_failure();  // with the lock held

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> queue_;
    size_t capacity_ = 0;
    size_t busy_ = 0;  // jobs taken off the queue and not yet written
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::vector<std::thread> threads_;
};
