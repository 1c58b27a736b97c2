// ThreadList: started threads are joined; a closed list starts none.
#include "core/thread_list.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

TEST(ThreadList, JoinAllWaitsForEveryStartedThread) {
    ThreadList list;
    std::atomic<int> done{0};
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(list.start([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ++done;
        }));
    list.join_all();
    EXPECT_EQ(done, 4);
    EXPECT_EQ(list.running(), 0);
}

TEST(ThreadList, AClosedListStartsNothingUntilOpenedAgain) {
    ThreadList list;
    std::atomic<bool> release{false};
    std::atomic<int> ran{0};
    ASSERT_TRUE(list.start([&] {
        while (!release)
            std::this_thread::yield();
        ++ran;
    }));
    EXPECT_EQ(list.running(), 1);
    std::thread closer([&] { list.close(); });
    // close() joins the running thread, so it returns only after the release.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    release = true;
    closer.join();
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(list.start([&] { ++ran; }));
    list.open();
    EXPECT_TRUE(list.start([&] { ++ran; }));
    list.join_all();
    EXPECT_EQ(ran, 2);
}
