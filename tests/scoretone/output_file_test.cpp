/*
 * Runs OutputFile in a sticky, world-writable folder holding entries that belong to another user,
 * and checks which of them are written through and which are replaced. Each test gives entries
 * away with lchown, writes "new" through commit_to, then reads the result back. Changing owners
 * needs root, so SetUp skips the tests for other users.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "output/output_file.h"

#include "render_fixtures.h"

namespace {

namespace fs = std::filesystem;

// A sticky folder that every user may write, for files of the user nobody; skipped where
// the test is not root.
class SharedFolder : public ::testing::Test {
protected:
    void SetUp() override {
        const passwd* const user = getpwnam("nobody");
        if (geteuid() != 0 || user == nullptr) {
            GTEST_SKIP() << "needs root and the user nobody";
        }
        nobody_ = user->pw_uid;
        folder_ = render_fixtures::temporary_path("shared");
        fs::create_directory(folder_);
        // chmod ignores the umask, so the folder gets exactly mode 01777, the sticky bit included.
        chmod(folder_.c_str(), 01777);
    }
    void TearDown() override {
        // TearDown also runs after a skip in SetUp; folder_ is then still empty and there is
        // nothing to remove.
        if (!folder_.empty()) {
            fs::remove_all(folder_);
        }
    }
    void write(const std::string& path, const std::string& bytes) const {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    void commit_to(const std::string& path) const {
        // A wait on a FIFO ends the test instead of hanging it.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        scoretone::OutputFile file(path, [end] {
            if (std::chrono::steady_clock::now() > end) {
                throw std::runtime_error("waited for a reader");
            }
        });
        // The leading :: is needed, as the member function write hides the system call here.
        ASSERT_EQ(::write(file.descriptor(), "new", 3), 3);
        file.commit();
    }

    uid_t nobody_ = 0;
    std::string folder_;
};

TEST_F(SharedFolder, ALinkOfTheFoldersOwnerIsFollowed) {
    ASSERT_EQ(lchown(folder_.c_str(), nobody_, nobody_), 0);
    const std::string target = folder_ + "/target.wav";
    const std::string link = folder_ + "/out.wav";
    write(target, "old");
    fs::create_symlink("target.wav", link);
    // lchown changes the link itself; chown would follow it and change target.wav.
    ASSERT_EQ(lchown(link.c_str(), nobody_, nobody_), 0);
    commit_to(link);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(render_fixtures::read_file(target), "new");
}

TEST_F(SharedFolder, AnotherUsersFifoIsReplacedNotOpened) {
    const std::string fifo = folder_ + "/out.wav";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    ASSERT_EQ(lchown(fifo.c_str(), nobody_, nobody_), 0);
    commit_to(fifo);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(fifo)));
    EXPECT_EQ(render_fixtures::read_file(fifo), "new");
}

}  // namespace
