// The calibration's workers: a job on each, its error passed on, and a core
// each at most 31.
#include "platform/Errors.h"
#include "replay/WorkerPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

namespace {

TEST(WorkerPool, RunsTheJobOnEveryWorkerAndPassesOnItsError) {
    WorkerPool pool(3);
    std::atomic<int> ran{0};
    pool.start([&](int worker) {
        ran += 1 << (4 * worker);
        if (worker == 1) throw EInOutError("Disk read error");
    });
    EXPECT_THROW(pool.wait(), EInOutError);
    EXPECT_EQ(ran.load(), 0x111);
    EXPECT_FALSE(pool.busy());
    // And it runs the next job.
    pool.start([&](int) { ++ran; });
    pool.wait();
    EXPECT_EQ(ran.load(), 0x114);
}

TEST(WorkerPool, ACalibrationHasACoreEachAtMost31) {
    EXPECT_EQ(WorkerPool::calibrationThreads(0), std::min(WorkerPool::coreCount(), 31));
    EXPECT_EQ(WorkerPool::calibrationThreads(3), 3);
    EXPECT_EQ(WorkerPool::calibrationThreads(64), 31);
    EXPECT_EQ(WorkerPool::shared().threads(), WorkerPool::calibrationThreads(0));
}

} // namespace
