/*
 * Tests how MiningFile::Open judges a path, giving the Problem and the system error text for each
 * refusal, and how CountRecords splits records into kept and deleted. Files are written by
 * WriteMiningFile inside a Sandbox. AsReader reruns a check with read-only access, in a forked
 * child that drops root when the test runs as root. The last test sets the update mark through
 * BdfFile, then expects Read and Update opens to refuse the file until a Refilter open runs
 * FilterSequence and clears the mark.
 */
#include "classlib/mining/MiningFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "classlib/mining/BdfFile.h"
#include "classlib/mining/FilterSequence.h"
#include "tests/mining/MiningFixtures.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(MiningFile, OpenTellsWhyAPathIsNoMiningFile) {
    Sandbox box;
    ::mkdir(box.Work().File("folder").c_str(), 0700);
    WriteFileText(box.Work().File("text.ydf"), "this is no mining file at all\n");
    const struct {
        const char* Name;
        MiningFile::Problem Why;
        const char* SystemError;
    } cases[] = {
        {"none.ydf", MiningFile::Problem::Missing, "No such file or directory"},
        {"folder", MiningFile::Problem::Directory, "a directory"},
        {"text.ydf", MiningFile::Problem::NotMiningFile, "no YDFFILE signature"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const MiningFile::Opened opened = MiningFile::Open(box.Work().File(c.Name));
        EXPECT_EQ(opened.File, nullptr);
        EXPECT_EQ(opened.Why, c.Why);
        EXPECT_EQ(opened.SystemError, c.SystemError);
    }
}

TEST(MiningFile, OpensAndCountsKeptAndDeletedRecords) {
    Sandbox box;
    const std::string path = box.Work().File("five.ydf");
    // Records 1 and 3 get line status 'D' and the rest a blank, so 3 are kept and 2 deleted.
    ASSERT_EQ(WriteMiningFile(
                  path, {{"x", 'R'}}, 5, [](int r) { return std::vector<Value>{{r * 1.0}}; },
                  [](int r) { return r == 1 || r == 3 ? 'D' : ' '; }),
              0);
    MiningFile::Opened opened = MiningFile::Open(path);
    ASSERT_NE(opened.File, nullptr);
    EXPECT_EQ(opened.Why, MiningFile::Problem::None);
    // The counts start at 9, so the expected 3 and 2 show that CountRecords sets them rather than
    // adding to them.
    MiningFile::RecordCounts counts{9, 9};
    ASSERT_EQ(MiningFile::CountRecords(*opened.File, counts), 0);
    EXPECT_EQ(counts.Kept, 3);
    EXPECT_EQ(counts.Deleted, 2);
}

// Uses EXPECT_EQ because ASSERT_* can only be used in functions that return void.
std::string FiveRecords(const Sandbox& box) {
    const std::string path = box.Work().File("five.ydf");
    EXPECT_EQ(WriteMiningFile(
                  path, {{"x", 'R'}}, 5, [](int r) { return std::vector<Value>{{r * 1.0}}; },
                  [](int) { return ' '; }),
              0);
    return path;
}

// check, run by a user who may only read the file: in a child that gives up root where the
// test runs as root (root may write anything), else here with the file made read-only.
bool AsReader(const std::string& folder, const std::string& path,
              const std::function<bool()>& check) {
    ::chmod(folder.c_str(), 0755);
    ::chmod(path.c_str(), 0444);
    // Without root, the 0444 mode alone makes writing fail for this process.
    if (::geteuid() != 0)
        return check();
    const pid_t child = ::fork();
    if (child == 0) {
        // The group is dropped before the user, since once the user is no longer root setgid would
        // fail. _exit ends the child without running the exit handlers it inherited from the
        // parent.
        const bool ok = ::setgid(65534) == 0 && ::setuid(65534) == 0 && check();
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that crashes or is killed by a signal counts as a failure, just like a non-zero
    // exit.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A file the user may only read is read, records and all; only what writes is refused.
TEST(MiningFile, AReadOnlyFileIsReadAndRefusedForUpdate) {
    Sandbox box;
    const std::string path = FiveRecords(box);
    // The folder is made 0755 so that the unprivileged child can still reach the file inside it.
    EXPECT_TRUE(AsReader(box.Work().Path(), path, [&] {
        MiningFile::Opened reading = MiningFile::Open(path, MiningFile::Purpose::Read);
        MiningFile::RecordCounts counts;
        if (!reading.File || MiningFile::CountRecords(*reading.File, counts) != 0 ||
            counts.Kept != 5)
            return false;
        // Writing is what fails, and says so.
        reading.File->Rewind();
        // One line is read first so that RewriteLine has a current line to write back.
        reading.File->ReadNextLine(0);
        if (reading.File->RewriteLine() != -1)
            return false;
        // Opening for Update checks write access at open time and names NotWritable.
        const MiningFile::Opened updating = MiningFile::Open(path, MiningFile::Purpose::Update);
        return !updating.File && updating.Why == MiningFile::Problem::NotWritable;
    }));
}

// A filter marks the file before its first record changes and clears the mark with the
// profile written; a mark left behind is refused by everything but the filter.
TEST(MiningFile, AnInterruptedFilterIsRefusedUntilTheFilterRunsAgain) {
    Sandbox box;
    RecordingMessages messages;
    const std::string path = FiveRecords(box);
    {
        // The BdfFile is scoped so that it is closed before the raw bytes are read back.
        BdfFile file(path);
        ASSERT_EQ(file.Open(), 0);
        EXPECT_EQ(file.GetUpdateMark(), BDF_MARK_NONE);
        ASSERT_EQ(file.GetProfile()->Scan(file, 'B', nullptr), 0);
        ASSERT_EQ(file.UpdateProfile(), 0);
        ASSERT_EQ(file.SetUpdateMark(BDF_MARK_FILTERING), 0);
    }
    // The mark is a single byte at BDF_MARK_OFFSET in the file.
    EXPECT_EQ(ReadFileBytes(path).at(BDF_MARK_OFFSET), BDF_MARK_FILTERING);
    for (auto purpose : {MiningFile::Purpose::Read, MiningFile::Purpose::Update}) {
        const MiningFile::Opened refused = MiningFile::Open(path, purpose);
        EXPECT_EQ(refused.File, nullptr);
        EXPECT_EQ(refused.Why, MiningFile::Problem::Interrupted);
    }
    // Refilter is the one purpose the mark does not block.
    MiningFile::Opened filtering = MiningFile::Open(path, MiningFile::Purpose::Refilter);
    ASSERT_NE(filtering.File, nullptr);
    ASSERT_EQ(FilterSequence::Run(*filtering.File, nullptr), FilterSequence::Result::Done);
    EXPECT_EQ(ReadFileBytes(path).at(BDF_MARK_OFFSET), BDF_MARK_NONE);
    // Once the filter has run and the mark is cleared, an ordinary Read open succeeds again.
    EXPECT_NE(MiningFile::Open(path, MiningFile::Purpose::Read).File, nullptr);
}

}  // namespace
