// Main-thread text requests: made at once on the main thread, served by the
// loop for other threads, given up after about a second.
#include "core/requests.h"
#include "render/gl_backend.h"
#include "render/textures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {
class Requests : public ::testing::Test {
protected:
    void SetUp() override {
        gl_backend_set_headless(true);
        cache = textures_new();
        textures_set_font("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 24);
        requests_init();
    }
    void TearDown() override {
        requests_free();
        textures_free(cache);
    }
    TextureCache* cache = nullptr;
};
} // namespace

TEST_F(Requests, OnTheMainThreadTheTextureIsMadeAtOnceAndNothingIsQueued) {
    Texture* text = nullptr;
    main_request_text(&text, "Hello");
    EXPECT_NE(text, nullptr);
    EXPECT_EQ(requests_pending_text(), 0);
    Texture* again = nullptr;
    main_request_text(&again, "Hello");
    EXPECT_EQ(again, text); // the same text in the same size is cached
}

TEST_F(Requests, AnotherThreadIsServedByTheMainLoop) {
    Texture* text = nullptr;
    std::atomic<bool> finished{false};
    std::thread requester([&] {
        main_request_text(&text, "From a script");
        finished = true;
    });
    while (requests_pending_text() == 0)
        std::this_thread::yield();
    requests_serve_text();
    requester.join();
    EXPECT_TRUE(finished);
    EXPECT_NE(text, nullptr);
    EXPECT_EQ(requests_pending_text(), 0);
}

TEST_F(Requests, ARequesterGivesUpAfterAboutASecondAndKeepsItsDestination) {
    Texture sentinel;
    Texture* text = &sentinel;
    auto started = std::chrono::steady_clock::now();
    std::thread requester([&] { main_request_text(&text, "Nobody serves me"); });
    requester.join();
    auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(text, &sentinel);
    EXPECT_GE(waited, std::chrono::milliseconds(900));
    EXPECT_EQ(requests_pending_text(), 0); // it removed itself
}

TEST_F(Requests, NullDestinationOrTextDoesNothing) {
    Texture* text = nullptr;
    main_request_text(nullptr, "x");
    main_request_text(&text, nullptr);
    EXPECT_EQ(text, nullptr);
}
