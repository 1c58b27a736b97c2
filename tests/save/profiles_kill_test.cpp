// A kill at any moment of a save leaves the old or the new profile, whole: a
// child process saves a changing game in a loop and is killed with SIGKILL
// at a random moment, round after round; after each kill the file loads with
// result 0 and holds the last state the child reported saved or the next one.
// GLIMMER_KILL_ROUNDS sets the number of rounds (500 by default, about 12 s;
// a thousand rounds take about 25 s).
#include "profile_fixture.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>

namespace {
using Clock = std::chrono::steady_clock;

// Game state number k, different in every part the profile holds; the
// location name's length changes too, so fields move in the file.
void play_state(int k) {
    profiles_set_current_location("locations/step_" + std::string(static_cast<size_t>(k % 7), 'x') + "/" +
                                  std::to_string(k));
    profiles_set_current_difficulty(1 + k % 2);
    variables_set_integer("apples", k);
    variables_set_boolean("door_open", k % 2);
    variables_set_float("speed", static_cast<float>(k) * 0.5f);
    inventory_remove("coin", 127);
    inventory_add("coin", k % 100);
    int bit = 0;
    diary_for_each([&](DiaryEntry& entry) { entry.shown = (k >> bit++) & 1; });
}

// The state number of the loaded game, or -1 when its parts disagree.
int loaded_state() {
    const int k = static_cast<int>(variables_get_integer("apples"));
    bool whole =
        profiles_current_location() ==
            "locations/step_" + std::string(static_cast<size_t>(k % 7), 'x') + "/" + std::to_string(k) &&
        profiles_current_difficulty() == 1 + k % 2 && variables_get_boolean("door_open") == k % 2 &&
        variables_get_float("speed") == static_cast<float>(k) * 0.5f && inventory_count("coin") == k % 100;
    int bit = 0;
    diary_for_each([&](DiaryEntry& entry) { whole = whole && entry.shown == ((k >> bit++) & 1); });
    return whole ? k : -1;
}

// Saves states from..., reporting each finished save on the pipe, until killed.
[[noreturn]] void save_forever(int from, int report) {
    for (int k = from;; ++k) {
        play_state(k);
        profiles_fs_save_current_profile();
        if (::write(report, &k, sizeof k) != sizeof k) ::_exit(2);
    }
}

int rounds() {
    const char* text = std::getenv("GLIMMER_KILL_ROUNDS");
    return text && std::atoi(text) > 0 ? std::atoi(text) : 500;
}

using ProfileKill = save_test::ProfileGame;

TEST_F(ProfileKill, AKillAtAnyMomentLeavesTheOldOrTheNextWholeProfile) {
    profiles_fs_create_profile("bob");
    play_state(0);
    profiles_fs_save_current_profile();
    // A kill lands anywhere from before the first save to a few saves later.
    const auto timed = Clock::now();
    for (int i = 0; i < 20; ++i)
        profiles_fs_save_current_profile();
    const auto save_us =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - timed).count() / 20;
    std::mt19937 random(20240611);
    std::uniform_int_distribution<long> delay_us(0, 3 * save_us + 200);

    int saved = 0, kills_inside_a_save = 0;
    const int total = rounds();
    const auto started = Clock::now();
    for (int round = 0; round < total; ++round) {
        int pipe_ends[2];
        ASSERT_EQ(::pipe(pipe_ends), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipe_ends[0]);
            save_forever(saved + 1, pipe_ends[1]);
        }
        ::close(pipe_ends[1]);
        ::usleep(static_cast<useconds_t>(delay_us(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself";
        int reported = saved, k = 0;
        while (::read(pipe_ends[0], &k, sizeof k) == sizeof k)
            reported = k;
        ::close(pipe_ends[0]);

        ASSERT_EQ(profiles_fs_do_load_profile("bob"), 0) << "round " << round;
        const int state = loaded_state();
        ASSERT_TRUE(state == reported || state == reported + 1)
            << "round " << round << ": loaded state " << state << ", last reported " << reported;
        kills_inside_a_save += state == reported + 1 ? 1 : 0;
        saved = state;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    std::printf("%d kills in %.1f s; one save takes %ld us; the file held %d saved states; %d kills fell "
                "after a rename and before its report\n",
                total, seconds, static_cast<long>(save_us), saved, kills_inside_a_save);
    EXPECT_EQ(profiles_fs_list(),
              (std::vector<std::string>{"bob"})); // leftover temporary files are no profile
}
} // namespace
