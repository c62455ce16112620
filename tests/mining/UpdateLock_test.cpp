// Two writers on one mining file: whoever updates it in place holds its update lock, a second
// writer is told and changes nothing, and readers are never held up.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "classlib/mining/BdfFile.h"
#include "classlib/mining/FilterSequence.h"
#include "classlib/mining/MiningVariables.h"
#include "classlib/mining/Profile.h"
#include "tests/mining/MiningFixtures.h"
#include "tests/support/TestSupport.h"

namespace {

// x: 1..6 with record 1 missing; n: 10, 20, ...
int WriteShared(const std::string& path) {
    return WriteMiningFile(path, {{"x", 'R'}, {"n", 'I'}}, 6, [](int r) {
        return std::vector<Value>{{r + 1.0, "", r == 1 ? 'M' : 'G'}, {(r + 1) * 10.0}};
    });
}

// An opened file whose profile is scanned and written back, with a filter that changes records.
struct Writer {
    explicit Writer(const std::string& path) : File(path) {
        EXPECT_EQ(File.Open(), 0);
        P = File.GetProfile();
        P->SetFilterAction(0, 'D');
        P->SetFilterAboveSwitch(1, 1);
        P->SetFilterAbove(1, 45);
    }
    BdfFile File;
    Profile* P = nullptr;
};

struct WriterCase {
    const char* Name;
    std::function<bool(Writer&)> Write;  // true when the write went through
};

const std::vector<WriterCase>& Writers() {
    static const std::vector<WriterCase> writers = {
        {"UpdateProfile", [](Writer& w) { return w.File.UpdateProfile() == 0; }},
        {"Rescan", [](Writer& w) { return w.P->Rescan(w.File, nullptr) == 0; }},
        {"FilterSequence",
         [](Writer& w) {
             return FilterSequence::Run(w.File, nullptr) == FilterSequence::Result::Done;
         }},
        {"MiningVariables::Select",
         [](Writer& w) {
             return MiningVariables::Select(w.File, {0, 1}) == 0;
         }},
    };
    return writers;
}

TEST(UpdateLock, ASecondWriterIsToldAndChangesNothing) {
    for (const WriterCase& c : Writers()) {
        SCOPED_TRACE(c.Name);
        Sandbox box;
        RecordingMessages messages;
        ASSERT_EQ(WriteShared("shared.ydf"), 0);
        {
            BdfFile scan("shared.ydf");
            ASSERT_EQ(scan.Open(), 0);
            ASSERT_EQ(scan.GetProfile()->Scan(scan, 'B', nullptr), 0);
            ASSERT_EQ(scan.UpdateProfile(), 0);
        }
        const std::vector<std::uint8_t> before = ReadFileBytes("shared.ydf");

        // Another object of this process holds the lock, as another program would.
        BdfFile first("shared.ydf");
        ASSERT_EQ(first.Open(), 0);
        ASSERT_EQ(first.LockForUpdate(), 0);
        Writer second("shared.ydf");
        messages.Shown.clear();
        EXPECT_FALSE(c.Write(second));
        EXPECT_EQ(ReadFileBytes("shared.ydf"), before);
        ASSERT_EQ(messages.Shown.size(), 1u);
        EXPECT_EQ(messages.Shown[0].first, "The file is in use by another program.");
        EXPECT_NE(box.LogText().find("BdfFile::LockForUpdate() - File in use by another "
                                     "program: shared.ydf\n"),
                  std::string::npos);

        // Readers go on meanwhile: opening, reading every record and scanning into memory.
        BdfFile reader("shared.ydf");
        ASSERT_EQ(reader.Open(), 0);
        int records = 0;
        while (reader.ReadNextLine(0) >= 0)
            ++records;
        EXPECT_EQ(records, 6);
        EXPECT_EQ(reader.GetProfile()->Scan(reader, 'A', nullptr), 0);

        // Nested holds release with the last one; then the second writer goes through.
        ASSERT_EQ(first.LockForUpdate(), 0);
        first.UnlockUpdate();
        EXPECT_FALSE(c.Write(second));
        first.UnlockUpdate();
        EXPECT_FALSE(first.HoldsUpdateLock());
        EXPECT_TRUE(c.Write(second));
        EXPECT_NE(ReadFileBytes("shared.ydf"), before);
    }
}

// The lock holds between processes too, and goes with the process that held it.
TEST(UpdateLock, ExcludesAnotherProcess) {
    Sandbox box;
    ASSERT_EQ(WriteShared("shared.ydf"), 0);
    auto childLocks = [] {
        const pid_t child = ::fork();
        if (child == 0) {
            BdfFile file("shared.ydf");
            _exit(file.Open() == 0 && file.LockForUpdate() == 0 ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    {
        BdfFile holder("shared.ydf");
        ASSERT_EQ(holder.Open(), 0);
        ASSERT_EQ(holder.LockForUpdate(), 0);
        // A rewind reopens the record stream; the lock stays.
        ASSERT_EQ(holder.Rewind(), 0);
        EXPECT_FALSE(childLocks());
    }
    EXPECT_TRUE(childLocks());
}

}  // namespace
