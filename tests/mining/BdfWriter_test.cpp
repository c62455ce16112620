#include "classlib/mining/BdfWriter.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "classlib/mining/BdfFile.h"
#include "tests/mining/MiningFixtures.h"
#include "tests/support/TestSupport.h"

namespace {

const std::vector<Column> TwoColumns = {{"age", 'I'}, {"income", 'R'}};

std::vector<Value> Row(int r) {
    return {Value(r), Value(r * 0.5)};
}

// Enough records to pass the writer's flush size several times over.
constexpr int ManyRecords = 300000;

TEST(BdfWriter, ReplacesALongerFileWhole) {
    Sandbox box;
    const std::string path = box.Work().File("old.ydf");
    WriteFileText(path, std::string(3 << 20, 'x'));
    ASSERT_EQ(WriteMiningFile(path, TwoColumns, 5, Row), 0);

    BdfFile file(path);
    ASSERT_EQ(file.Initialize(), 0);
    EXPECT_EQ(file.GetProfile()->GetLineCount(), 5);
    // Header, 5 records of 2 + 6 + 10 + 6 bytes, then the option and profile blocks only.
    EXPECT_LT(std::filesystem::file_size(path), std::uintmax_t(1) << 20);
}

TEST(BdfWriter, AFailedWriteIsReportedNotLost) {
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    Sandbox box;
    // Every write to this device fails as a full disk does; the records are written on the
    // writer's own thread, whose failure must still reach the caller.
    EXPECT_EQ(WriteMiningFile("/dev/full", TwoColumns, ManyRecords, Row), -1);
    EXPECT_NE(box.LogText().find("BdfWriter::WriteRecord() - Write failed: /dev/full\n"),
              std::string::npos)
        << box.LogText();
}

}  // namespace
