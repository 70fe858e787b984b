/*
 * Worker threads and the caller meet at one mutex: start() queues a slot, a worker takes the
 * oldest, runs it with the mutex released and marks it Done, and wait() makes it Idle again. A
 * slot's state and failure change only under that mutex. A started slot needs its wait() before it
 * can be started again.
 */
#include "host/slot_pool.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

SlotPool::SlotPool(size_t slots, unsigned threads, std::function<void(size_t)> work)
    : work_(std::move(work)), state_(slots, State::Idle), failure_(slots) {
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    // 5 slots on 8 cores give 5 threads; no slots still give one, which sleeps until destruction.
    threads = unsigned(std::min<size_t>(threads, std::max<size_t>(slots, 1)));
    for (unsigned k = 0; k < threads; ++k) threads_.emplace_back([this] { this->work(); });
}

SlotPool::~SlotPool() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void SlotPool::start(size_t slot) {
    {
        const std::lock_guard lock(mutex_);
        if (state_.at(slot) != State::Idle) throw std::logic_error("SlotPool: slot still busy");
        state_[slot] = State::Queued;
        queue_.push_back(slot);
    }
    queued_.notify_one();
}

void SlotPool::wait(size_t slot) {
    std::unique_lock lock(mutex_);
    finished_.wait(lock,
                   [&] { return state_.at(slot) == State::Idle || state_[slot] == State::Done; });
    state_[slot] = State::Idle;
    if (failure_[slot]) std::rethrow_exception(std::exchange(failure_[slot], nullptr));
}

void SlotPool::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        queued_.wait(lock, [&] { return !queue_.empty() || stopping_; });
        // Tested before the queue is read, so slots still queued at destruction are dropped.
        if (stopping_) return;
        const size_t slot = queue_.front();
        queue_.pop_front();
        state_[slot] = State::Running;
        lock.unlock();
        // An exception leaving a thread's function would end the process, so it is kept for wait()
        // to rethrow.
        std::exception_ptr failure;
        try {
            work_(slot);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        failure_[slot] = failure;
        state_[slot] = State::Done;
        finished_.notify_all();
    }
}
