#include "host/slot_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Jobs taken in turn by 4 slots, each slot keeping a running history as an encoder keeps its
// state: whatever the number of threads, every job sees the same history and the results come
// back in the order the jobs were given.
TEST(SlotPool, SlotsSeeTheirJobsInTurnWhateverTheThreads) {
    constexpr size_t SLOTS = 4;
    constexpr int JOBS = 50;
    std::vector<std::vector<uint32_t>> outcomes;
    for (unsigned threads : {1u, 3u, 8u}) {
        std::vector<uint32_t> input(SLOTS), history(SLOTS), output(SLOTS);
        SlotPool pool(SLOTS, threads, [&](size_t slot) {
            std::this_thread::sleep_for(std::chrono::microseconds(input[slot] % 3 * 200));
            history[slot] = history[slot] * 31 + input[slot];
            output[slot] = history[slot];
        });
        EXPECT_EQ(pool.threads(), std::min<unsigned>(threads, SLOTS));
        std::vector<uint32_t> results;
        for (int job = 0; job < JOBS; ++job) {
            const size_t slot = size_t(job) % SLOTS;
            if (job >= int(SLOTS)) {
                pool.wait(slot);
                results.push_back(output[slot]);
            }
            input[slot] = uint32_t(job);
            pool.start(slot);
        }
        for (int job = JOBS - int(SLOTS); job < JOBS; ++job) {
            pool.wait(size_t(job) % SLOTS);
            results.push_back(output[size_t(job) % SLOTS]);
        }
        // Slot 0 saw jobs 0, 4, 8: its third result is (0 * 31 + 4) * 31 + 8.
        ASSERT_EQ(results.size(), size_t(JOBS));
        EXPECT_EQ(results[8], 4u * 31 + 8);
        outcomes.push_back(results);
    }
    EXPECT_EQ(outcomes[0], outcomes[1]);
    EXPECT_EQ(outcomes[0], outcomes[2]);
}

TEST(SlotPool, AFailureComesBackFromItsOwnSlotOnce) {
    SlotPool pool(2, 2, [](size_t slot) {
        if (slot == 1) throw std::runtime_error("slot 1 failed");
    });
    pool.start(0);
    pool.start(1);
    EXPECT_NO_THROW(pool.wait(0));
    EXPECT_THROW(pool.wait(1), std::runtime_error);
    EXPECT_NO_THROW(pool.wait(1)) << "the failure is reported once; the slot is idle again";
    pool.start(1);
    EXPECT_THROW(pool.wait(1), std::runtime_error);
    EXPECT_THROW(pool.start(5), std::out_of_range);
}

TEST(SlotPool, StartingABusySlotIsRefused) {
    std::atomic<bool> release = false;
    SlotPool pool(1, 1, [&](size_t) {
        while (!release) std::this_thread::yield();
    });
    pool.start(0);
    EXPECT_THROW(pool.start(0), std::logic_error);
    release = true;
    pool.wait(0);
}

TEST(SlotPool, GoingAwayDropsWorkNotBegun) {
    std::atomic<int> done = 0;
    std::atomic<bool> release = false;
    // Lets the running job end only once the pool is going away.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        release = true;
    });
    {
        SlotPool pool(3, 1, [&](size_t) {
            while (!release) std::this_thread::yield();
            ++done;
        });
        for (size_t slot = 0; slot < 3; ++slot) pool.start(slot);
    }
    releaser.join();
    EXPECT_LE(done.load(), 1) << "only the job already running finishes";
}

}  // namespace
