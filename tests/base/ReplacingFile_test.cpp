#include "classlib/base/ReplacingFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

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
    }
    EXPECT_EQ(ReadFileText(target), "old");
    {
        ReplacingFile kept(target);
        ASSERT_TRUE(kept.Reserved());
        EXPECT_EQ(kept.TempPath(), target + "." + std::to_string(::getpid()) + ".part");
        WriteFileText(kept.TempPath(), "new");
        EXPECT_EQ(ReadFileText(target), "old");
        EXPECT_EQ(kept.Commit(), 0);
    }
    EXPECT_EQ(ReadFileText(target), "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(box.Work().Path()), fs::directory_iterator()),
              1);
}

TEST(ReplacingFile, AFolderThatCannotTakeItSaysWhy) {
    Sandbox box;
    ReplacingFile file(box.Work().File("missing/out.txt"));
    EXPECT_FALSE(file.Reserved());
    EXPECT_EQ(file.Error(), "No such file or directory");
    EXPECT_EQ(file.Commit(), -1);
    EXPECT_NE(box.LogText().find("ReplacingFile - Unable to create"), std::string::npos);
}

// For a process that ends without unwinding: the pending temporary files go at once.
TEST(ReplacingFile, RemovePendingTakesEveryUncommittedFile) {
    Sandbox box;
    ReplacingFile a(box.Work().File("a.txt"));
    ReplacingFile b(box.Work().File("b.txt"));
    ASSERT_TRUE(a.Reserved() && b.Reserved());
    ReplacingFile::RemovePending();
    EXPECT_FALSE(fs::exists(a.TempPath()));
    EXPECT_FALSE(fs::exists(b.TempPath()));
}

}  // namespace
