/*
 * Creates files through OutputFile and inspects what is on disk after commit. One fixture sets the
 * process-wide umask and has many threads create files under it, then compares their permission
 * bits. The other builds a sticky shared folder, puts another user's symlink or FIFO at the output
 * path, and checks whether commit writes through it or replaces it; those tests need root to hand
 * files to another user.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "output/output_file.h"

#include "render_fixtures.h"

namespace {

namespace fs = std::filesystem;

// The process's umask, set for a test and restored after it.
class Umask : public ::testing::TestWithParam<mode_t> {
protected:
    // umask() returns the mask it replaces, which TearDown needs to put back so that later tests
    // in the process are not affected.
    void SetUp() override { before_ = umask(GetParam()); }
    void TearDown() override { umask(before_); }

private:
    mode_t before_ = 0;
};

// Many threads making files at once: each file gets 0666 less the umask, and the umask
// stays what it was, as a library that never writes it leaves it.
TEST_P(Umask, NewFilesTakeItAndNoThreadChangesIt) {
    constexpr int threads = 16;
    constexpr int files_each = 40;
    // The process id and the parameter keep runs and instances apart; the mask is printed in
    // decimal, so 022 ends the name in 18.
    const std::string folder = (fs::path(::testing::TempDir()) /
                                ("umask." + std::to_string(getpid()) + "." +
                                 std::to_string(GetParam())))
                                   .string();
    fs::create_directory(folder);
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t) {
        // t is copied because the loop goes on changing it; folder can be a reference because the
        // threads are joined before it goes away.
        writers.emplace_back([&folder, t] {
            for (int f = 0; f < files_each; ++f) {
                scoretone::OutputFile file(folder + "/" + std::to_string(t) + "." +
                                           std::to_string(f) + ".wav");
                file.commit();
            }
        });
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    // The mask can be read only by setting it, so this sets the expected value again, after the
    // joins, when no writer is left to disturb.
    const mode_t now = umask(GetParam());
    EXPECT_EQ(now, GetParam());
    int wrong = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        struct stat status {};
        ASSERT_EQ(stat(entry.path().c_str(), &status), 0);
        // 07777 drops the file type and keeps the permission bits. Mask 022 expects 0644 and mask
        // 077 expects 0600. Counting gives one failure line instead of up to 640.
        wrong += (status.st_mode & 07777) != (0666 & ~GetParam());
    }
    EXPECT_EQ(wrong, 0) << "of " << threads * files_each;
    fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(OutputFile, Umask, ::testing::Values(mode_t{022}, mode_t{077}));

// A sticky folder that every user may write, for files of the user nobody; skipped where
// the test is not root.
class SharedFolder : public ::testing::Test {
protected:
    void SetUp() override {
        const passwd* const user = getpwnam("nobody");
        if (geteuid() != 0 || user == nullptr) {
            // Leaves folder_ empty, which tells TearDown that there is nothing to remove.
            GTEST_SKIP() << "needs root and the user nobody";
        }
        nobody_ = user->pw_uid;
        folder_ = render_fixtures::temporary_path("shared");
        fs::create_directory(folder_);
        // A separate chmod, because the mode a new folder gets is reduced by the umask and lacks
        // the sticky bit.
        chmod(folder_.c_str(), 01777);
    }
    void TearDown() override {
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
        // The :: picks the POSIX call; a bare write would find the fixture's own member.
        ASSERT_EQ(::write(file.descriptor(), "new", 3), 3);
        file.commit();
    }

    uid_t nobody_ = 0;
    std::string folder_;
};

TEST_F(SharedFolder, ALinkOfTheFoldersOwnerIsFollowed) {
    // The folder and the link go to nobody while the target stays with root. lchown changes the
    // link itself, where chown would follow it to the target.
    ASSERT_EQ(lchown(folder_.c_str(), nobody_, nobody_), 0);
    const std::string target = folder_ + "/target.wav";
    const std::string link = folder_ + "/out.wav";
    write(target, "old");
    fs::create_symlink("target.wav", link);
    ASSERT_EQ(lchown(link.c_str(), nobody_, nobody_), 0);
    commit_to(link);
    // Both checks are needed: the link must still be a link, and the new bytes must have reached
    // its target.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(render_fixtures::read_file(target), "new");
}

TEST_F(SharedFolder, AnotherUsersFifoIsReplacedNotOpened) {
    const std::string fifo = folder_ + "/out.wav";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    // The FIFO now belongs to nobody while the folder is still root's, unlike the link test, where
    // both have one owner.
    ASSERT_EQ(lchown(fifo.c_str(), nobody_, nobody_), 0);
    commit_to(fifo);
    // symlink_status does not follow links, so a link to a regular file would not pass.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(fifo)));
    EXPECT_EQ(render_fixtures::read_file(fifo), "new");
}

}  // namespace
