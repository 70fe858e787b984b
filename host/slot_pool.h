// A few threads working through numbered slots in the order the slots are started. The caller
// owns what each slot holds and reuses the slots in turn, so work that keeps state per slot (an
// encoder) sees the same jobs in the same order however many threads there are:
//
//     SlotPool pool(SLOTS, threads, [&](size_t slot) { encode(slots[slot]); });
//     for each job n: slot = n % SLOTS; if n >= SLOTS: pool.wait(slot), take its result;
//                     fill slots[slot]; pool.start(slot);
//
// Between start(k) and wait(k) slot k belongs to the threads.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class SlotPool {
  public:
    // `threads` 0 picks the host's cores, at most one a slot.
    SlotPool(size_t slots, unsigned threads, std::function<void(size_t slot)> work);
    // Lets running work end and drops work not begun.
    ~SlotPool();
    SlotPool(const SlotPool&) = delete;
    SlotPool& operator=(const SlotPool&) = delete;

    size_t slots() const { return state_.size(); }
    unsigned threads() const { return unsigned(threads_.size()); }

    // Hands slot `slot` to the threads; it must be idle (never started, or waited for).
    void start(size_t slot);
    // Blocks until the work on `slot` is done and makes it idle; rethrows what the work threw.
    // A slot never started returns at once.
    void wait(size_t slot);

  private:
    enum class State { Idle, Queued, Running, Done };

    void work();

    std::function<void(size_t)> work_;
    std::mutex mutex_;
    std::condition_variable queued_;    // the threads wait for work
    std::condition_variable finished_;  // wait() waits for its slot
    std::vector<State> state_;
    std::vector<std::exception_ptr> failure_;
    std::deque<size_t> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};
