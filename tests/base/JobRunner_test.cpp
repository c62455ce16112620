/*
 * Checks JobRunner, which runs one job at a time and hands its int result to an optional
 * completion. JobRunner::PostResult builds a completion that posts the first command for a result
 * of 0 and the second for any other result. Start refuses while a job is busy, Wait blocks until
 * the job is done, and Result returns the last result. A completion may itself start the next job.
 */
#include "classlib/base/JobRunner.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <vector>

#include "classlib/base/CommandTarget.h"

namespace {

class RecordingTarget : public CommandTarget {
  public:
    void PostCommand(int command, long parameter) override {
        // Posted is appended under Mutex, so a post made away from the test's thread does not race
        // with the test's reads.
        std::lock_guard lock(Mutex);
        Posted.push_back({command, parameter});
    }
    std::mutex Mutex;
    std::vector<std::pair<int, long>> Posted;
};

TEST(JobRunner, PostsSuccessOrFailureByResult) {
    // Only 0 counts as success; -1 and -2 both post the failure command, 1025.
    for (const int result : {0, -1, -2}) {
        RecordingTarget target;
        JobRunner runner;
        ASSERT_TRUE(
            runner.Start([result] { return result; }, JobRunner::PostResult(&target, 1024, 1025)));
        runner.Wait();
        EXPECT_FALSE(runner.IsBusy());
        EXPECT_EQ(runner.Result(), result);
        ASSERT_EQ(target.Posted.size(), 1u);
        EXPECT_EQ(target.Posted[0].first, result == 0 ? 1024 : 1025);
    }
}

TEST(JobRunner, RefusesASecondJobWhileOneRuns) {
    // The first job blocks on this future until set_value, so the runner is still busy when the
    // second Start is tried.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    JobRunner runner;
    ASSERT_TRUE(runner.Start([released] {
        released.wait();
        return 0;
    }));
    EXPECT_TRUE(runner.IsBusy());
    EXPECT_FALSE(runner.Start([] { return 7; }));
    release.set_value();
    runner.Wait();
    EXPECT_EQ(runner.Result(), 0);
    EXPECT_TRUE(runner.Start([] { return 7; }));
    runner.Wait();
    EXPECT_EQ(runner.Result(), 7);
}

TEST(JobRunner, ACompletionMayStartTheNextJob) {
    JobRunner runner;
    std::promise<int> second;
    ASSERT_TRUE(runner.Start([] { return 1; },
                             [&](int) {
                                 // The second job is started from inside the first job's
                                 // completion, and the test waits on its future for the result 2.
                                 EXPECT_TRUE(runner.Start([] { return 2; },
                                                          [&](int r) { second.set_value(r); }));
                             }));
    EXPECT_EQ(second.get_future().get(), 2);
    runner.Wait();
    EXPECT_EQ(runner.Result(), 2);
}

}  // namespace
