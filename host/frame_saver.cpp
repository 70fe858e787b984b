/*
 * Passes copies of frames through a bounded queue to worker threads that write them as PNG files.
 * save() adds jobs, work() takes them, and finish() waits until none is queued or in hand. One
 * mutex guards the shared state, and one condition variable serves waiters with different
 * conditions, which is why notify_all() is used throughout.
 */
#include "host/frame_saver.h"

#include <algorithm>
#include <utility>

#include "host/png_file.h"

namespace {

constexpr unsigned MOST_THREADS = 4;     // more gains little: the files are small
constexpr size_t FRAMES_PER_THREAD = 4;  // queued frames: 4 x 70 KB a thread

unsigned pool_size(unsigned threads) {
    if (threads != 0) return threads;
    const unsigned cores = std::thread::hardware_concurrency();
    // 8 cores give 4 threads and 2 give 1; an unknown count, reported as 0, also gives 1 instead
    // of wrapping round. A count the caller asks for is not capped.
    return std::clamp(cores > 1 ? cores - 1 : 1, 1u, MOST_THREADS);
}

}  // namespace

FrameSaver::FrameSaver(unsigned threads) {
    const unsigned count = pool_size(threads);
    capacity_ = count * FRAMES_PER_THREAD;
    for (unsigned k = 0; k < count; ++k) threads_.emplace_back([this] { work(); });
}

FrameSaver::~FrameSaver() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void FrameSaver::save(const std::filesystem::path& path, const Frame& frame) {
    std::unique_lock lock(mutex_);
    // A failure also ends the wait, so the caller hears of it even while the queue is full.
    changed_.wait(lock, [&] { return queue_.size() < capacity_ || failure_; });
    throw_failure();
    queue_.push_back({path, std::make_unique<Frame>(frame)});
    lock.unlock();
    changed_.notify_all();
}

void FrameSaver::finish() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return queue_.empty() && busy_ == 0; });
    throw_failure();
}

void FrameSaver::throw_failure() {
    // The exchange clears the failure, so it is thrown once and the saver can be used afterwards.
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void FrameSaver::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return !queue_.empty() || stopping_; });
        if (queue_.empty()) return;  // stopping, with nothing left to write
        Job job = std::move(queue_.front());
        queue_.pop_front();
        // Counted under the same lock as the pop, so finish() cannot see an empty queue and no
        // busy worker while this job is unwritten.
        ++busy_;
        lock.unlock();
        std::exception_ptr failure;
        try {
            write_png(job.path, *job.frame);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        --busy_;
        if (failure && !failure_) failure_ = failure;
        changed_.notify_all();
    }
}
