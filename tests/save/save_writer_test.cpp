// The save writer: writes in order on one thread, a newer write of a file in
// place of a waiting one, waits that cover replaced writes, and a stop that
// writes everything first. A gate job holds the thread so that what follows
// is known to be waiting.
#include "save/save_writer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

class SaveWriter : public testing::Test {
protected:
    void TearDown() override { save_writer_stop(); }

    // A write that records its name (and the thread it ran on).
    std::function<void()> record(const std::string& name) {
        return [this, name] {
            std::lock_guard<std::mutex> hold(lock);
            done.push_back(name);
            threads.push_back(std::this_thread::get_id());
        };
    }
    // Holds the writer until the returned promise is set.
    std::promise<void> hold_writer() {
        std::promise<void> gate;
        std::shared_future<void> open = gate.get_future().share();
        auto started = std::make_shared<std::promise<void>>();
        std::future<void> running = started->get_future();
        save_writer_submit("gate", [open, started] {
            started->set_value();
            open.wait();
        });
        running.wait();
        return gate;
    }
    std::vector<std::string> written() {
        std::lock_guard<std::mutex> hold(lock);
        return done;
    }

    std::mutex lock;
    std::vector<std::string> done;
    std::vector<std::thread::id> threads;
};

TEST_F(SaveWriter, WithoutTheThreadAWriteIsDoneBeforeSubmitReturns) {
    save_writer_submit("a", record("a"));
    EXPECT_EQ(written(), std::vector<std::string>{"a"});
    EXPECT_EQ(threads.front(), std::this_thread::get_id());
    save_writer_wait(); // nothing to wait for
}

TEST_F(SaveWriter, WritesKeepTheirOrderAndANewerWriteOfAFileReplacesAWaitingOne) {
    save_writer_start();
    std::promise<void> gate = hold_writer();
    save_writer_submit("profile", record("profile 1"));
    save_writer_submit("settings", record("settings"));
    save_writer_submit("profile", record("profile 2")); // goes after "settings"
    save_writer_submit("current", record("current"));
    gate.set_value();
    save_writer_wait();
    EXPECT_EQ(written(), (std::vector<std::string>{"settings", "profile 2", "current"}));
    for (std::thread::id id : threads)
        EXPECT_NE(id, std::this_thread::get_id());
}

// A wait that began while "profile 1" waited returns only once the write
// that replaced it is done.
TEST_F(SaveWriter, AWaitCoversTheWriteThatReplacedAnEarlierOne) {
    save_writer_start();
    std::promise<void> gate = hold_writer();
    save_writer_submit("profile", record("profile 1"));
    std::promise<void> waiting;
    std::future<void> waiter_started = waiting.get_future();
    std::vector<std::string> seen_by_waiter;
    std::thread waiter([&] {
        waiting.set_value();
        save_writer_wait();
        seen_by_waiter = written();
    });
    waiter_started.wait();
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the waiter is in its wait
    save_writer_submit("profile", record("profile 2"));
    save_writer_submit("late", record("late"));
    gate.set_value();
    waiter.join();
    ASSERT_FALSE(seen_by_waiter.empty());
    EXPECT_EQ(seen_by_waiter.front(), "profile 2");
}

TEST_F(SaveWriter, StopWritesWhatWaitsAndLaterWritesAreDoneAtOnce) {
    save_writer_start();
    EXPECT_TRUE(save_writer_running());
    std::promise<void> gate = hold_writer();
    for (const char* name : {"a", "b", "c"})
        save_writer_submit(name, record(name));
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        gate.set_value();
    });
    save_writer_stop();
    opener.join();
    EXPECT_FALSE(save_writer_running());
    EXPECT_EQ(written(), (std::vector<std::string>{"a", "b", "c"}));
    save_writer_submit("d", record("d"));
    EXPECT_EQ(written().back(), "d");
    save_writer_start(); // and it starts again (the game is started many times in tests)
    save_writer_submit("e", record("e"));
    save_writer_wait();
    EXPECT_EQ(written().back(), "e");
}
} // namespace
