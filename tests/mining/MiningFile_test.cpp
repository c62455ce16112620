#include "classlib/mining/MiningFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "classlib/mining/BdfFile.h"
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
    ASSERT_EQ(WriteMiningFile(
                  path, {{"x", 'R'}}, 5, [](int r) { return std::vector<Value>{{r * 1.0}}; },
                  [](int r) { return r == 1 || r == 3 ? 'D' : ' '; }),
              0);
    MiningFile::Opened opened = MiningFile::Open(path);
    ASSERT_NE(opened.File, nullptr);
    EXPECT_EQ(opened.Why, MiningFile::Problem::None);
    MiningFile::RecordCounts counts{9, 9};
    ASSERT_EQ(MiningFile::CountRecords(*opened.File, counts), 0);
    EXPECT_EQ(counts.Kept, 3);
    EXPECT_EQ(counts.Deleted, 2);
}

}  // namespace
