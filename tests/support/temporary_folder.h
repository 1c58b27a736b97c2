// A folder of a test's own under $TMPDIR (else /tmp), gone when the test is
// over, passed or failed. A failed test's folder (its logs, screenshots and
// save folder) moves into "failed-runs/" of the working folder, the build
// tree, so the evidence stays for whoever reads the failure and nothing is
// left outside the build tree.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace test_support {

// A new folder "<prefix>.XXXXXX" under the temporary folder; empty when it cannot be made.
inline std::filesystem::path make_temporary_folder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + ".XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

// Removes the folder, or moves it into the build tree when the test has failed.
inline void release_temporary_folder(const std::filesystem::path& folder) {
    if (folder.empty()) return;
    namespace fs = std::filesystem;
    std::error_code error;
    if (::testing::Test::HasFailure()) {
        const fs::path kept = fs::current_path(error) / "failed-runs" / folder.filename();
        fs::create_directories(kept.parent_path(), error);
        fs::rename(folder, kept, error);
        if (error)
            fs::copy(folder, kept, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
        std::fprintf(stderr, "The failed test's files are kept in %s\n", kept.c_str());
    }
    fs::remove_all(folder, error);
}

class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& prefix) : path_(make_temporary_folder(prefix)) {}
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder() { release_temporary_folder(path_); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};
} // namespace test_support
