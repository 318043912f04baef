// The batching queue in front of both stores' writers, on its own with a scripted executor.
#include "commit_queue.h"

#include <gtest/gtest.h>

#include <time.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "store.h"

namespace bolubo::leaderboard {
namespace {

using namespace std::chrono_literals;
using Queue = CommitQueue<int>;

std::chrono::milliseconds ThreadCpuTime() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::seconds(t.tv_sec) +
                                                                 std::chrono::nanoseconds(t.tv_nsec));
}

// A job the writer has taken is in a commit that will end; its caller sleeps until then, however
// long that is past the queue wait, instead of spinning on the queue's lock. (A spinning caller
// takes a core from the writer it waits for.)
TEST(CommitQueue, ATakenJobWaitsPastItsDeadlineWithoutSpinning) {
    constexpr auto kQueueWait = 300ms;
    constexpr auto kSlowBatch = 1500ms;  // the second batch ends well past its jobs' deadlines
    std::atomic<bool> releaseFirst{false};
    std::atomic<int> batches{0};
    std::vector<size_t> sizes;
    Queue queue(
        [&](const Queue::Batch& batch) {
            sizes.push_back(batch.size());
            if (batches++ == 0) {
                while (!releaseFirst) std::this_thread::sleep_for(1ms);
            } else {
                std::this_thread::sleep_for(kSlowBatch);
            }
        },
        16, kQueueWait, "stalled");

    const int work = 0;
    std::thread first([&] { queue.Run(work); });
    while (batches == 0) std::this_thread::sleep_for(1ms);
    // Two more jobs queue behind the first batch; one of them writes the next batch and the
    // other is taken into it and waits for it.
    constexpr int kBehind = 2;
    std::atomic<long> cpuMs[kBehind] = {};
    std::atomic<bool> failed[kBehind] = {};
    std::vector<std::thread> behind;
    for (int i = 0; i < kBehind; ++i) {
        behind.emplace_back([&, i] {
            const auto before = ThreadCpuTime();
            try {
                queue.Run(work);
            } catch (const StoreError&) {
                failed[i] = true;
            }
            cpuMs[i] = (ThreadCpuTime() - before).count();
        });
    }
    std::this_thread::sleep_for(100ms);  // well within the queue wait
    releaseFirst = true;
    first.join();
    for (auto& t : behind) t.join();

    ASSERT_EQ(sizes, (std::vector<size_t>{1, 2})) << "the two jobs were not written together";
    for (int i = 0; i < kBehind; ++i) {
        EXPECT_FALSE(failed[i]) << "a job taken into a batch was given up";
        // Sleeping costs next to nothing; spinning costs most of the slow batch.
        EXPECT_LT(cpuMs[i], 200) << "job " << i << " used " << cpuMs[i] << " ms of CPU while waiting";
    }
}

}  // namespace
}  // namespace bolubo::leaderboard
