/*
 * Checks PosixLauncher against real programs. StartDetached runs a program with each argument
 * passed whole, with no shell, and leaves no child to reap. Both start calls return -1 with errno
 * set when the program does not exist. ReplaceProcess runs in a death test, because it puts the
 * program in place of the calling process.
 */
#include "classlib/base/PosixLauncher.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/support/TestSupport.h"

namespace {

// Polls 500 times at 10 ms, about five seconds, for the detached program to finish its work.
bool WaitForFile(const std::string& path) {
    for (int i = 0; i < 500; ++i) {
        if (std::filesystem::exists(path))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(PosixLauncher, StartDetachedPassesEachArgumentWholeAndLeavesNoChild) {
    TempDir dir;
    // Blanks, quotes and a shell character stay inside the one argument: no shell is involved.
    const std::string name = dir.File("a \"quoted\" name; $HOME");
    PosixLauncher launcher;
    ASSERT_EQ(launcher.StartDetached("touch", {name}), 0);
    EXPECT_TRUE(WaitForFile(name));
    // The intermediate child was reaped and the program belongs to init: nothing to wait for.
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(PosixLauncher, FailedStartsReturnMinusOneWithErrno) {
    PosixLauncher launcher;
    errno = 0;
    EXPECT_EQ(launcher.StartDetached("/nonexistent/kolvane-browser", {"x"}), -1);
    EXPECT_EQ(errno, ENOENT);
    errno = 0;
    // A missing program makes the replace return -1 with errno ENOENT, so the calling process goes
    // on.
    EXPECT_EQ(launcher.ReplaceProcess("/nonexistent/KvBuilder", {"\"RETURN_NAME\""}), -1);
    EXPECT_EQ(errno, ENOENT);
}

TEST(PosixLauncherDeathTest, ReplaceProcessRunsTheProgramInPlace) {
    TempDir dir;
    const std::string name = dir.File("\"CURRENT_FILE\"");
    EXPECT_EXIT(
        {
            PosixLauncher launcher;
            launcher.ReplaceProcess("/usr/bin/touch", {name});
        },
        testing::ExitedWithCode(0), "");
    // The file appears only if touch ran in the replaced child; its name is the literal quoted
    // keyword, passed through unchanged.
    EXPECT_TRUE(std::filesystem::exists(name));
}

}  // namespace
