#include "classlib/base/ReplacingFile.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

std::size_t EntriesIn(const std::string& folder) {
    return std::size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// An old file of the target's name stays whole until the new one is complete; a new file that
// is not committed leaves nothing behind.
TEST(ReplacingFile, TheTargetChangesOnlyOnCommit) {
    Sandbox box;
    const std::string target = box.Work().File("out.txt");
    WriteFileText(target, "old");
    {
        ReplacingFile dropped(target);
        ASSERT_TRUE(dropped.Reserved());
        WriteFileText(dropped.TempPath(), "half");
        EXPECT_EQ(EntriesIn(box.Work().Path()), 1u);
    }
    EXPECT_EQ(ReadFileText(target), "old");
    {
        ReplacingFile kept(target);
        ASSERT_TRUE(kept.Reserved());
        WriteFileText(kept.TempPath(), "new");
        EXPECT_EQ(ReadFileText(target), "old");
        EXPECT_EQ(kept.Commit(), 0);
    }
    EXPECT_EQ(ReadFileText(target), "new");
    EXPECT_EQ(EntriesIn(box.Work().Path()), 1u);
}

TEST(ReplacingFile, AFolderThatCannotTakeItSaysWhy) {
    Sandbox box;
    ReplacingFile file(box.Work().File("missing/out.txt"));
    EXPECT_FALSE(file.Reserved());
    EXPECT_EQ(file.Error(), "No such file or directory");
    EXPECT_EQ(file.Commit(), -1);
    EXPECT_NE(box.LogText().find("ReplacingFile - Unable to create"), std::string::npos);
}

// Two writers into one output never share a file: each output is one writer's whole bytes,
// and the last to commit wins.
TEST(ReplacingFile, TwoWritersIntoOneOutputEachWriteTheirOwnFile) {
    Sandbox box;
    const std::string target = box.Work().File("out.txt");
    ReplacingFile first(target);
    ReplacingFile second(target);
    ASSERT_TRUE(first.Reserved() && second.Reserved());
    EXPECT_NE(first.TempPath(), second.TempPath());
    ASSERT_EQ(first.Write("first writer", 12), 0);
    ASSERT_EQ(second.Write("second", 6), 0);
    ASSERT_EQ(first.Write(" done", 5), 0);
    EXPECT_EQ(second.Commit(), 0);
    EXPECT_EQ(ReadFileText(target), "second");
    EXPECT_EQ(first.Commit(), 0);
    EXPECT_EQ(ReadFileText(target), "first writer done");
    EXPECT_EQ(EntriesIn(box.Work().Path()), 1u);
}

// A name the file system only just takes leaves no room for a suffix: the new file needs none.
TEST(ReplacingFile, NamesUpToTheSystemsLimitWork) {
    Sandbox box;
    for (std::size_t length : {245u, 250u, 255u}) {
        const std::string target = box.Work().File(std::string(length - 4, 'n') + ".bvf");
        ReplacingFile file(target);
        ASSERT_TRUE(file.Reserved()) << length;
        ASSERT_EQ(file.Write("x", 1), 0);
        EXPECT_EQ(file.Commit(), 0) << length;
        EXPECT_EQ(ReadFileText(target), "x");
    }
}

// A link is replaced at its end, the link itself stays; a file the owner closed to others
// stays closed (and one the owner opened stays open) whatever the umask.
TEST(ReplacingFile, AReplacedFileKeepsItsLinkAndPermissions) {
    Sandbox box;
    const std::string real = box.Work().File("real.txt");
    const std::string link = box.Work().File("link.txt");
    for (mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0664)}) {
        WriteFileText(real, "old");
        ::chmod(real.c_str(), mode);
        fs::remove(link);
        fs::create_symlink("real.txt", link);
        ReplacingFile file(link);
        ASSERT_TRUE(file.Reserved());
        ASSERT_EQ(file.Write("new", 3), 0);
        ASSERT_EQ(file.Commit(), 0);
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(ReadFileText(real), "new");
        struct stat info {};
        ASSERT_EQ(::stat(real.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode);
    }
    EXPECT_EQ(EntriesIn(box.Work().Path()), 2u);
}

// A process killed while it writes takes its unfinished file with it: nothing is left under
// any name, and the old file is whole.
TEST(ReplacingFile, AKilledWriterLeavesNothingBehind) {
    Sandbox box;
    const std::string target = box.Work().File("out.txt");
    WriteFileText(target, "old");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ReplacingFile file(target);
        const std::string block(1 << 16, 'x');
        file.Write(block.data(), block.size());
        char done = 1;
        (void)!::write(ready[1], &done, 1);
        ::pause();
        ::_exit(0);
    }
    char done = 0;
    ASSERT_EQ(::read(ready[0], &done, 1), 1);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(ReadFileText(target), "old");
    EXPECT_EQ(EntriesIn(box.Work().Path()), 1u);
}

// For a process that ends without unwinding: the named temporary files go at once.
TEST(ReplacingFile, RemovePendingLeavesNoNamedFile) {
    Sandbox box;
    ReplacingFile a(box.Work().File("a.txt"));
    ReplacingFile b(box.Work().File("b.txt"));
    ASSERT_TRUE(a.Reserved() && b.Reserved());
    ReplacingFile::RemovePending();
    EXPECT_EQ(EntriesIn(box.Work().Path()), 0u);
}

}  // namespace
