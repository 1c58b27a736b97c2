// The main-thread job queue: jobs run at once on the main thread, other
// threads are served by the loop in order, a requester gives up after about a
// second and its job never runs, and closing the queue ends every wait.
#include "core/requests.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {
class Requests : public ::testing::Test {
protected:
    void SetUp() override { requests_init(); }
    void TearDown() override { requests_free(); }

    static void wait_for_pending(int n) {
        while (requests_pending() < n)
            std::this_thread::yield();
    }
};
} // namespace

TEST_F(Requests, OnTheMainThreadAJobRunsAtOnceAndNothingIsQueued) {
    int runs = 0;
    EXPECT_TRUE(main_request_run([&] { ++runs; }));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(requests_pending(), 0);
}

TEST_F(Requests, OtherThreadsAreServedByTheLoopInOrder) {
    std::vector<int> order;
    std::atomic<bool> first_ok{false}, second_ok{false};
    std::thread first([&] { first_ok = main_request_run([&] { order.push_back(1); }); });
    wait_for_pending(1);
    std::thread second([&] { second_ok = main_request_run([&] { order.push_back(2); }); });
    wait_for_pending(2);
    requests_serve();
    first.join();
    second.join();
    EXPECT_TRUE(first_ok);
    EXPECT_TRUE(second_ok);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(requests_pending(), 0);
}

TEST_F(Requests, ARequesterGivesUpAfterAboutASecondAndItsJobNeverRuns) {
    std::atomic<int> runs{0};
    bool ran = true;
    const auto started = std::chrono::steady_clock::now();
    std::thread requester([&] { ran = main_request_run([&] { ++runs; }); });
    requester.join();
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(900));
    EXPECT_FALSE(ran);
    EXPECT_EQ(requests_pending(), 0); // it took its job back
    requests_serve();
    EXPECT_EQ(runs, 0);
}

TEST_F(Requests, ClosingTheQueueEndsEveryWaitAndRefusesNewJobs) {
    std::atomic<bool> ran{true};
    std::thread requester([&] { ran = main_request_run([] {}); });
    wait_for_pending(1);
    const auto closed = std::chrono::steady_clock::now();
    requests_free();
    requester.join();
    EXPECT_LT(std::chrono::steady_clock::now() - closed, std::chrono::milliseconds(500));
    EXPECT_FALSE(ran);
    std::thread late([&] { ran = main_request_run([] {}); });
    late.join();
    EXPECT_FALSE(ran);
}
