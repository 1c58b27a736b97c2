// Saves on a disk that refuses them: with the save folder mounted read-only,
// and on a tiny file system filled to the last page, saving the profile,
// "current" and the settings fails with its message, creating a profile fails
// and changes nothing, every file stays as it was (no temporary file left
// behind either) and the game goes on: the profile still loads, and once the
// disk takes writes again the next save succeeds. A damaged profile whose
// copy cannot be written is not saved over until the copy can be made. A chmod'ed folder proves nothing to
// root, so each case runs in a mount namespace of its own: the SaveDisk tests run this program again under
// "unshare -Urm", where the InNamespace tests mount and check. Where unshare is not permitted the SaveDisk
// tests are skipped with a message.
#include "profile_fixture.h"

#include "save/settings_file.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

namespace {
using save_test::fs::path;

const char* const SCENARIO_VARIABLE = "GLIMMER_SAVE_DISK_SCENARIO";

// ---------------------------------------------------------------------------
// Inside the namespace

class InNamespace : public save_test::ProfileGame {
protected:
    void SetUp() override {
        ProfileGame::SetUp();
        const char* scenario = std::getenv(SCENARIO_VARIABLE);
        const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        if (!scenario || name != scenario)
            GTEST_SKIP() << "runs only inside the namespace a SaveDisk test makes";
    }
    void TearDown() override {
        if (!mounted.empty()) ::umount2(mounted.c_str(), MNT_DETACH);
        ProfileGame::TearDown();
    }

    // What the player saved before the disk refused: profile, "current", settings.
    void save_everything(int step, float music_volume) {
        play_a_little(step);
        profiles_fs_save_current_profile();
        profiles_fs_save_current_name();
        SettingsRecord record;
        record.music_volume = music_volume;
        ASSERT_TRUE(settings_file_save(record));
    }
    // Every file of the save folder by name, but the filler.
    std::map<std::string, std::string> folder() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(save_dir))
            if (entry.path().filename() != FILLER)
                files[entry.path().filename()] = read_save(entry.path().filename());
        return files;
    }
    // Saves the changed game, the name of another profile and other settings;
    // returns what was printed.
    std::string save_refused() {
        play_a_little(7);
        testing::internal::CaptureStderr();
        profiles_fs_save_current_profile();
        EXPECT_FALSE(profiles_fs_create_profile("ann")); // its file cannot be made: bob stays current
        EXPECT_EQ(profiles_current_name(), "bob");
        profiles_fs_save_current_name();
        SettingsRecord record;
        record.music_volume = 1.0f;
        EXPECT_FALSE(settings_file_save(record));
        return testing::internal::GetCapturedStderr();
    }
    // The saved game and settings are those of before.
    void expect_previous_game() {
        EXPECT_EQ(profiles_fs_do_load_profile("bob"), 0);
        EXPECT_EQ(variables_get_integer("apples"), -3);
        EXPECT_EQ(read_save("current"), "bob");
        EXPECT_EQ(settings_file_load().music_volume, 0.5f);
    }

    static constexpr const char* FILLER = "filler";
    std::string mounted; // unmounted at the end
};

TEST_F(InNamespace, ReadOnlyFolder) {
    profiles_fs_create_profile("bob");
    save_everything(1, 0.5f);
    const auto before = folder();
    ASSERT_EQ(::mount(save_dir.c_str(), save_dir.c_str(), nullptr, MS_BIND, nullptr), 0)
        << std::strerror(errno);
    mounted = save_dir;
    ASSERT_EQ(::mount(nullptr, save_dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0)
        << std::strerror(errno);

    const std::string printed = save_refused();
    EXPECT_NE(printed.find("ERROR: Profile \"bob\": " + save_dir + "/bob.jsk cannot be written.\n"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("ERROR: Profile \"ann\": " + save_dir + "/ann.jsk cannot be written.\n"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("ERROR: Profile \"bob\": \"current\" cannot be written.\n"), std::string::npos)
        << printed;
    EXPECT_EQ(folder(), before);
    expect_previous_game();

    // The disk takes writes again: the next save goes through.
    ASSERT_EQ(::mount(nullptr, save_dir.c_str(), nullptr, MS_REMOUNT | MS_BIND, nullptr), 0)
        << std::strerror(errno);
    save_everything(2, 0.25f);
    EXPECT_EQ(profiles_fs_do_load_profile("bob"), 0);
    EXPECT_EQ(variables_get_integer("apples"), -4);
    EXPECT_EQ(settings_file_load().music_volume, 0.25f);
}

TEST_F(InNamespace, ReadOnlyFolderKeepsADamagedProfile) {
    profiles_fs_create_profile("bob");
    save_everything(1, 0.5f);
    std::string damaged = read_save("bob.jsk");
    damaged[0] = 'X';
    write_save("bob.jsk", damaged);
    ASSERT_EQ(::mount(save_dir.c_str(), save_dir.c_str(), nullptr, MS_BIND, nullptr), 0)
        << std::strerror(errno);
    mounted = save_dir;
    ASSERT_EQ(::mount(nullptr, save_dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0)
        << std::strerror(errno);

    const std::string refused = "ERROR: Profile \"bob\": " + save_dir +
                                "/bob.jsk.bak cannot be written, so the old file is not saved over.\n";
    testing::internal::CaptureStderr();
    profiles_load_profile("bob");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), refused + "ERROR: Profile \"bob\": 101.\n");
    // Nor is the profile saved over while the copy cannot be made.
    play_a_little(3);
    testing::internal::CaptureStderr();
    profiles_fs_save_current_profile();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), refused);
    EXPECT_EQ(read_save("bob.jsk"), damaged);

    // The disk takes writes again: the copy first, then the save.
    ASSERT_EQ(::mount(nullptr, save_dir.c_str(), nullptr, MS_REMOUNT | MS_BIND, nullptr), 0)
        << std::strerror(errno);
    testing::internal::CaptureStderr();
    profiles_fs_save_current_profile();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ERROR: Profile \"bob\": the old file is kept as " + save_dir + "/bob.jsk.bak.\n");
    EXPECT_EQ(read_save("bob.jsk.bak"), damaged);
    EXPECT_EQ(profiles_fs_do_load_profile("bob"), 0);
    EXPECT_EQ(variables_get_integer("apples"), -5);
}

TEST_F(InNamespace, FullDisk) {
    ASSERT_EQ(::mount("glimmer-full", save_dir.c_str(), "tmpfs", 0, "size=64k"), 0) << std::strerror(errno);
    mounted = save_dir;
    profiles_fs_create_profile("bob");
    save_everything(1, 0.5f);
    const auto before = folder();
    // Every page the file system has left goes to the filler.
    const int fd = ::open((path(save_dir) / FILLER).c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    const std::array<char, 512> block{};
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    EXPECT_EQ(errno, ENOSPC);
    ::close(fd);

    const std::string printed = save_refused();
    EXPECT_NE(printed.find("ERROR: Profile \"bob\": " + save_dir + "/bob.jsk cannot be written.\n"),
              std::string::npos)
        << printed;
    EXPECT_EQ(folder(), before); // no temporary file stays either
    expect_previous_game();

    std::filesystem::remove(path(save_dir) / FILLER);
    save_everything(2, 0.25f);
    EXPECT_EQ(profiles_fs_do_load_profile("bob"), 0);
    EXPECT_EQ(variables_get_integer("apples"), -4);
    EXPECT_EQ(settings_file_load().music_volume, 0.25f);
}

// ---------------------------------------------------------------------------
// The tests ctest runs: each starts this program again in a namespace of its own.

bool unshare_permitted() {
    return std::system("unshare -Urm true >/dev/null 2>&1") == 0;
}

// Runs InNamespace.<scenario> under unshare; its output is the failure message.
void run_in_namespace(const std::string& scenario) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");
    const std::string command = std::string(SCENARIO_VARIABLE) + "=" + scenario + " unshare -Urm '" + self +
                                "' --gtest_filter=InNamespace." + scenario + " 2>&1";
    std::FILE* child = ::popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string output;
    std::array<char, 4096> chunk;
    while (size_t n = std::fread(chunk.data(), 1, chunk.size(), child))
        output.append(chunk.data(), n);
    const int status = ::pclose(child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
    EXPECT_EQ(output.find("SKIPPED"), std::string::npos) << output;
}

TEST(SaveDisk, AReadOnlyFolderKeepsEveryFileAndTheGameGoesOn) {
    if (!unshare_permitted())
        GTEST_SKIP() << "unshare -Urm is not permitted here: no mount namespace of our own";
    run_in_namespace("ReadOnlyFolder");
}

TEST(SaveDisk, AReadOnlyFolderKeepsADamagedProfileUntilItsCopyIsMade) {
    if (!unshare_permitted())
        GTEST_SKIP() << "unshare -Urm is not permitted here: no mount namespace of our own";
    run_in_namespace("ReadOnlyFolderKeepsADamagedProfile");
}

TEST(SaveDisk, AFullDiskKeepsEveryFileAndTheGameGoesOn) {
    if (!unshare_permitted())
        GTEST_SKIP() << "unshare -Urm is not permitted here: no mount namespace of our own";
    run_in_namespace("FullDisk");
}
} // namespace
