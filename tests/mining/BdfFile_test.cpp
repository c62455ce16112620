/*
 * Tests the reader of the mining data file against a file built byte by byte and against files
 * from the fixtures' writer. A file holds a four-byte data length, a nine-byte signature and
 * fixed-length records, then an option block and a profile block whose entries give each value's
 * type, start and length in the record. The tests open a file and step through records one at a
 * time with ReadNextLine or in runs with ReadRecords. They read typed values with their status and
 * substitute switch bytes, write the current record back with RewriteLine or the blocks with
 * UpdateProfile, and compare the bytes on disk. Damaged, truncated or mistyped input must be
 * refused with -1 or -2 and a log line, or end the process.
 */
#include "classlib/mining/BdfFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <span>

#include "classlib/mining/BdfWriter.h"
#include "tests/mining/MiningFixtures.h"
#include "tests/support/TestSupport.h"

namespace {

// ---------------------------------------------------------------------------------------------
// A three-record file made byte by byte. Record layout (32 bytes):
//   0 line status, 1 blank, age int32 @2 (status 6, switch 7), income double @8 (16, 17),
//   city 6 text bytes @18 (24, 25), Cluster int32 @26 (30, 31).

struct EntrySpec {
    const char* Name;
    // Type is the character code 'I', 'R' or 'C'. StartCol and Length place the value in the
    // 32-byte record, and its status and switch bytes follow it.
    int Type, StartCol, Length;
    // BaseMean is what a value whose switch is 'M' reads as, as the third hand record shows.
    double BaseMean;
};
// The four entries tile bytes 2 to 31 with no gap, each value followed by two bytes: income starts
// at 8 and takes 8 + 2 bytes, ending at 18 where city starts.
const EntrySpec HandEntries[] = {{"age", 'I', 2, 4, -2.7},
                                 {"income", 'R', 8, 8, 1234.5},
                                 {"city", 'C', 18, 6, 0},
                                 {"Cluster", 'I', 26, 4, 0}};

// Each entry is an 883-byte block holding start, length and type at 613, 617 and 621 and the name
// at 729, followed by 64 zero bytes. HandEntryAt and the damage cases depend on these offsets and
// sizes.
Bytes HandProfileBlock() {
    Bytes b;
    b.AppendInt(1);  // Version
    b.AppendCounted("raw.txt");
    b.AppendCounted("hand.ydf");
    b.AppendInt(4);  // EntryCount
    b.AppendCounted("");
    b.AppendInt(0);
    b.AppendCounted("");
    b.AppendInt(0);  // ValidProfile
    // GetProfile()->GetLineCount() reports this number.
    b.AppendInt(3);  // LineCount
    for (const EntrySpec& e : HandEntries) {
        Bytes r(883);
        r.Double(32, e.BaseMean);
        r.Int(552, 50);
        r.Data[604] = 'M';
        r.Int(613, e.StartCol);
        r.Int(617, e.Length);
        r.Int(621, e.Type);
        r.Text(729, e.Name);
        r.Int(879, 879);
        b.Append(r);
        b.Append(Bytes(4 * 8 * 2));  // cross-products and correlations
    }
    return b;
}

// The two characters of each status argument become the status byte and the substitute switch
// byte, so "GM" is a good value whose switch is 'M'.
Bytes HandRecord(char line, std::int32_t age, const char ageStatus[2], double income,
                 const char incomeStatus[2], const std::string& city, const char cityStatus[2],
                 std::int32_t cluster, char clusterStatus) {
    Bytes r(32);
    r.Data[0] = std::uint8_t(line);
    r.Data[1] = ' ';
    r.Int(2, age);
    r.Text(6, ageStatus);
    r.Double(8, income);
    r.Text(16, incomeStatus);
    // A city shorter than six bytes is left with zero bytes behind it, as the dump test shows for
    // Oslo.
    r.Text(18, city);
    r.Text(24, cityStatus);
    r.Int(26, cluster);
    r.Data[30] = std::uint8_t(clusterStatus);
    r.Data[31] = ' ';
    return r;
}

// The signature parameter lets SignatureVariants swap in other nine-byte signatures. The option
// block is a count of 100 followed by 5600 zero bytes.
Bytes HandFile(const char signature[9] = "YDFFILE\0\2") {
    Bytes f;
    f.Data.reserve(1 << 14);
    // The data length counts the signature and the records but not its own four bytes: 9 + 96 =
    // 105, so records start at byte 13.
    f.AppendInt(9 + 3 * 32);
    f.AppendText(std::string(signature, 9));
    f.Append(HandRecord(' ', 42, "G ", 3.25, "G ", "Oslo", "G ", -1, 'G'));
    f.Append(HandRecord('D', 0, "M ", 0.0, "I ", "", "M ", 7, 'M'));
    // Age and income have switch 'M', which exercises base-mean substitution.
    f.Append(HandRecord(' ', 5, "GM", 9.0, "GM", "Bergen", "G ", 3, 'G'));
    Bytes options(4 + 5600);
    options.Int(0, 100);
    f.Append(options);
    f.Append(HandProfileBlock());
    return f;
}

// Options follow the 4-byte length, the 9-byte signature and three 32-byte records: 13 + 96 = 109.
constexpr std::size_t OptionsAt = 13 + 3 * 32;
// The option block takes 4 + 5600 bytes, so the profile begins at 109 + 5604 = 5713.
constexpr std::size_t ProfileAt = OptionsAt + 5604;
// Entry e of the hand profile block: the header items take 4 + 12 + 13 + 4 + 5 + 4 + 5 + 8.
constexpr std::size_t HandEntryAt(std::size_t e) {
    // Each entry takes 883 bytes plus 64 of cross-products and correlations, so entry 1 starts at
    // 5713 + 55 + 947 = 6715.
    return ProfileAt + 55 + e * (883 + 64);
}

TEST(BdfFile, ReadsAHandMadeFile) {
    Sandbox box;
    WriteFileBytes("hand.ydf", HandFile().Data);
    BdfFile f("hand.ydf");
    ASSERT_EQ(f.Open(), 0);
    EXPECT_EQ(f.GetRecordLength(), 32);
    // The field count includes the Cluster entry, hence 4.
    EXPECT_EQ(f.GetFieldCount(), 4);
    ASSERT_NE(f.GetProfile(), nullptr);
    EXPECT_EQ(f.GetProfile()->GetName(1), "income");
    EXPECT_EQ(f.GetProfile()->GetLineCount(), 3);

    char status = 'x';
    // With 0, ReadNextLine returns the record length for every record, deleted ones included.
    ASSERT_EQ(f.ReadNextLine(0), 32);
    EXPECT_EQ(f.GetLineStatus(), ' ');
    // GetInt reports the value's status byte through its second argument.
    EXPECT_EQ(f.GetInt(0, status), 42);
    EXPECT_EQ(status, 'G');
    // GetReal also accepts an integer value and widens it.
    EXPECT_EQ(f.GetReal(0, status), 42.0);
    EXPECT_EQ(f.GetReal(1, status), 3.25);
    EXPECT_EQ(f.GetChar(2), "Oslo");
    // GetClusterId reads the Cluster entry's integer.
    EXPECT_EQ(f.GetClusterId(), -1);

    // The deleted record is not skipped with 0; GetLineStatus reports its 'D'.
    ASSERT_EQ(f.ReadNextLine(0), 32);
    EXPECT_EQ(f.GetLineStatus(), 'D');
    f.GetInt(0, status);
    EXPECT_EQ(status, 'M');
    f.GetReal(1, status);
    EXPECT_EQ(status, 'I');
    EXPECT_EQ(f.GetChar(2), "");
    // An empty text reads as an empty string, and GetVariableStatus still reads its status byte.
    EXPECT_EQ(f.GetVariableStatus(2), 'M');
    EXPECT_EQ(f.GetClusterId(), 7);

    // Substitute switches: an 'I' value reads as the base mean truncated toward zero and
    // leaves the caller's status alone; an 'R' value reads as the exact mean and still reports
    // its stored status.
    ASSERT_EQ(f.ReadNextLine(0), 32);
    // Reset so the test can see that GetInt leaves the status untouched.
    status = 'x';
    // -2.7 truncated toward zero gives -2, not -3.
    EXPECT_EQ(f.GetInt(0, status), -2);
    EXPECT_EQ(status, 'x');
    EXPECT_EQ(f.GetReal(0, status), -2.7);
    EXPECT_EQ(status, 'G');
    status = 'x';
    EXPECT_EQ(f.GetReal(1, status), 1234.5);
    EXPECT_EQ(status, 'G');
    // The switch is the second status byte: 'M' for income, a blank for city.
    EXPECT_EQ(f.GetSubstituteSwitch(1), 'M');
    EXPECT_EQ(f.GetSubstituteSwitch(2), ' ');
    EXPECT_EQ(f.GetChar(2), "Bergen");  // a text filling its field has no zero byte
    EXPECT_EQ(f.GetClusterId(), 3);

    // Past the last record ReadNextLine returns -1, and keeps returning it.
    EXPECT_EQ(f.ReadNextLine(0), -1);
    EXPECT_EQ(f.ReadNextLine(0), -1);

    // Open on an open file rewinds it; skipping passes over the deleted record.
    ASSERT_EQ(f.Open(), 0);
    // With 1, deleted records are skipped: the second call lands on the third record, cluster 3.
    ASSERT_EQ(f.ReadNextLine(1), 32);
    EXPECT_EQ(f.GetInt(0, status), 42);
    ASSERT_EQ(f.ReadNextLine(1), 32);
    EXPECT_EQ(f.GetClusterId(), 3);
    EXPECT_EQ(f.ReadNextLine(1), -1);
}

TEST(BdfFile, SignatureVariants) {
    Sandbox box;
    struct Case {
        std::string Signature;
        int Result;
    };
    std::vector<Case> cases = {{std::string("YDFFILE\0\2", 9), 0},
                               {std::string("YDFFILE\0\xff", 9), 0},  // ninth byte ignored
                               {std::string("YDFFILEX\2", 9), -2},    // no zero byte
                               {std::string("ydffile\0\2", 9), -2}};
    // Replacing any one of the first seven bytes with 'Z' must also be refused, adding seven
    // cases.
    for (std::size_t k = 0; k < 7; ++k) {
        std::string s("YDFFILE\0\2", 9);
        s[k] = 'Z';
        cases.push_back({s, -2});
    }
    for (const Case& c : cases) {
        // HandFile copies nine bytes from the pointer, so the embedded zero bytes reach the file.
        // Initialize alone returns -2 for a bad signature and 0 otherwise.
        WriteFileBytes("sig.ydf", HandFile(c.Signature.data()).Data);
        BdfFile f("sig.ydf");
        EXPECT_EQ(f.Initialize(), c.Result) << c.Signature;
    }
    // Three bytes cannot hold the length and signature, so this also returns -2.
    WriteFileBytes("short.ydf", {1, 2, 3});
    BdfFile shortFile("short.ydf");
    EXPECT_EQ(shortFile.Initialize(), -2);

    // A file that does not exist fails in Open with -1 and a log line naming the file.
    BdfFile missing("missing.ydf");
    EXPECT_EQ(missing.Open(), -1);
    EXPECT_NE(box.LogText().find("BdfFile::Initialize() - Could not open file: missing.ydf\n"),
              std::string::npos);
    // A file that never opened has no profile, and GetProfile logs that it returns null.
    EXPECT_EQ(missing.GetProfile(), nullptr);
    EXPECT_NE(box.LogText().find("BdfFile::GetProfile()  Error: Returned NULL Pointer\n"),
              std::string::npos);
}

// Records for these columns take 2 + 6 + 10 + 10 + 6 = 34 bytes: two line-status bytes, then n, x,
// s and Cluster, each with a status and a switch byte.
const std::vector<Column> Mixed = {{"n", 'I'}, {"x", 'R'}, {"s", 'C', 8}};

// Row r holds r, r * 0.5 and "t" followed by r % 100, all good, so GetInt(0) returns the record
// index and tells the tests where they are.
std::vector<Value> MixedRow(int r) {
    return {{double(r), "", 'G'}, {r * 0.5, "", 'G'}, {0, "t" + std::to_string(r % 100), 'G'}};
}

TEST(BdfFile, ZeroRecordsAndAllDeleted) {
    Sandbox box;
    ASSERT_EQ(WriteMiningFile("empty.ydf", Mixed, 0, MixedRow), 0);
    BdfFile empty("empty.ydf");
    ASSERT_EQ(empty.Open(), 0);
    // With no records the data length is only the 9-byte signature.
    EXPECT_EQ(empty.GetDataLength(), 9);
    EXPECT_EQ(empty.ReadNextLine(0), -1);
    EXPECT_EQ(empty.ReadNextLine(1), -1);

    // Every one of the five records is marked deleted.
    ASSERT_EQ(WriteMiningFile("deleted.ydf", Mixed, 5, MixedRow, [](int) { return 'D'; }), 0);
    BdfFile f("deleted.ydf");
    ASSERT_EQ(f.Open(), 0);
    // Skipping runs to the end without finding a record and logs EOF # 2.
    EXPECT_EQ(f.ReadNextLine(1), -1);
    EXPECT_NE(box.LogText().find("BdfFile() - ReadNextLine - EOF # 2.\n"), std::string::npos);
    // After Rewind, a pass with 0 still reads all five deleted records in order.
    ASSERT_EQ(f.Rewind(), 0);
    for (int r = 0; r < 5; ++r) {
        ASSERT_GT(f.ReadNextLine(0), 0);
        char status;
        EXPECT_EQ(f.GetInt(0, status), r);
    }
    EXPECT_EQ(f.ReadNextLine(0), -1);
}

// Enough records for several read-ahead buffers, so records straddle their edges.
TEST(BdfFile, RewriteChangesExactlyTheRecordJustRead) {
    Sandbox box;
    // 60000 records of 34 bytes make 2,040,000 bytes of data area.
    constexpr int Records = 60000;
    ASSERT_EQ(WriteMiningFile("many.ydf", Mixed, Records, MixedRow), 0);
    const std::vector<std::uint8_t> before = ReadFileBytes("many.ydf");
    BdfFile f("many.ydf");
    ASSERT_EQ(f.Open(), 0);
    const int length = f.GetRecordLength();
    ASSERT_EQ(length, 2 + 6 + 10 + 10 + 6);
    std::vector<int> rewritten;
    for (int r = 0; r < Records; ++r) {
        ASSERT_EQ(f.ReadNextLine(0), length);
        char status;
        ASSERT_EQ(f.GetInt(0, status), r);
        // Records 0, 997, ..., 59820 and the last, 62 in all, are marked deleted with the switch
        // of x set to 'M', each written back right after it is read.
        if (r % 997 == 0 || r == Records - 1) {
            f.SetSubstituteSwitch(1, 'M');
            f.MarkLineDeleted();
            ASSERT_EQ(f.RewriteLine(), 0);
            rewritten.push_back(r);
        }
    }
    EXPECT_EQ(f.ReadNextLine(0), -1);
    EXPECT_EQ(f.RewriteLine(), -1);  // no current record after the end
    f.Close();

    std::vector<std::uint8_t> after = ReadFileBytes("many.ydf");
    ASSERT_EQ(after.size(), before.size());
    std::vector<std::uint8_t> expected = before;
    for (int r : rewritten) {
        // Record r begins at 13 + r * 34, and its first byte is the line status.
        std::size_t at = 13 + std::size_t(r) * std::size_t(length);
        expected[at] = 'D';
        expected[at + 8 + 8 + 1] = 'M';  // switch of x: StartCol 8, value 8, status 1
    }
    // The whole file must match, so RewriteLine may change no byte outside the current record.
    EXPECT_TRUE(after == expected);

    // The next read after a rewrite continues with the following record, and a fresh pass
    // that skips deleted records sees the rest.
    ASSERT_EQ(f.Open(), 0);
    int seen = 0;
    char status;
    while (f.ReadNextLine(1) > 0) {
        // Every index divisible by 997 was deleted, and so was 59999, so none of them appears.
        EXPECT_NE(f.GetInt(0, status) % 997, 0);
        ++seen;
    }
    // 60000 - 62 = 59938 records remain.
    EXPECT_EQ(seen, Records - int(rewritten.size()));
}

// Runs of records straight from the read buffer: one after another (single reads in between
// included) they are the data area byte for byte, deleted records too, over many refills of the
// buffer; each run holds at most what was asked for, its last record becomes the current one,
// and a rewrite then writes that record.
TEST(BdfFile, ReadRecordsGivesTheDataAreaInRuns) {
    Sandbox box;
    constexpr int Records = 60000;
    ASSERT_EQ(WriteMiningFile("runs.ydf", Mixed, Records, MixedRow,
                              [](int r) { return r % 7 == 0 ? 'D' : ' '; }),
              0);
    const std::vector<std::uint8_t> bytes = ReadFileBytes("runs.ydf");
    BdfFile f("runs.ydf");
    ASSERT_EQ(f.Open(), 0);
    const auto length = std::size_t(f.GetRecordLength());
    // Asking for zero records gives an empty span and consumes nothing, since the runs below still
    // start at record 0.
    EXPECT_TRUE(f.ReadRecords(0).empty());
    std::vector<std::uint8_t> read;
    for (int run = 1;; ++run) {
        // Run sizes range from 1 to 1000: run 1 asks for 38 and run 27 for 1 + 999 = 1000.
        const int most = 1 + run * 37 % 1000;
        const std::span<const std::uint8_t> records = f.ReadRecords(most);
        if (records.empty())
            break;
        // A run may hold fewer records than asked, but only whole records.
        ASSERT_EQ(records.size() % length, 0u);
        ASSERT_LE(records.size() / length, std::size_t(most));
        read.insert(read.end(), records.begin(), records.end());
        char status;
        // The run's last record is current: after r records in all, GetInt(0) gives r - 1.
        ASSERT_EQ(f.GetInt(0, status), int(read.size() / length) - 1);
        // Every tenth run also reads one record singly, which must continue right after the run.
        if (run % 10 == 0 && f.ReadNextLine(0) > 0)
            read.insert(read.end(), f.CurrentRecord().begin(), f.CurrentRecord().end());
    }
    ASSERT_EQ(read.size(), Records * length);
    // The data area begins at byte 13, after the length and the signature.
    EXPECT_TRUE(std::equal(read.begin(), read.end(), bytes.begin() + 13));
    EXPECT_TRUE(f.ReadRecords(5).empty());
    EXPECT_EQ(f.ReadNextLine(0), -1);

    ASSERT_EQ(f.Rewind(), 0);
    // Three records leave record 2 current, so the cluster id and the rewrite go to it.
    ASSERT_EQ(f.ReadRecords(3).size(), 3 * length);
    f.SetClusterId(77);
    ASSERT_EQ(f.RewriteLine(), 0);
    // The next single read yields record 3, right after the run.
    ASSERT_EQ(f.ReadNextLine(0), int(length));
    char status;
    EXPECT_EQ(f.GetInt(0, status), 3);
    ASSERT_EQ(f.Rewind(), 0);
    for (int r = 0; r < 4; ++r) {
        ASSERT_GT(f.ReadNextLine(0), 0);
        // Only record 2 changed; the others keep the writer's -1.
        EXPECT_EQ(f.GetClusterId(), r == 2 ? 77 : -1);
    }
}

TEST(BdfFile, RewriteInTheMiddleThenReadOn) {
    Sandbox box;
    ASSERT_EQ(WriteMiningFile("five.ydf", Mixed, 5, MixedRow), 0);
    // Each k writes a fresh file and rewrites record k alone.
    for (int k = 0; k < 5; ++k) {
        ASSERT_EQ(WriteMiningFile("five.ydf", Mixed, 5, MixedRow), 0);
        const auto before = ReadFileBytes("five.ydf");
        BdfFile f("five.ydf");
        ASSERT_EQ(f.Open(), 0);
        EXPECT_EQ(f.RewriteLine(), -1);  // nothing read yet: the header stays untouched
        for (int r = 0; r <= k; ++r)
            f.ReadNextLine(0);
        // Sets the switch of n, byte 7 of the current record.
        f.SetSubstituteSwitch(0, 'M');
        ASSERT_EQ(f.RewriteLine(), 0);
        char status;
        if (k < 4) {
            ASSERT_GT(f.ReadNextLine(0), 0);
            EXPECT_EQ(f.GetInt(0, status), k + 1);
        }
        f.Close();
        auto after = ReadFileBytes("five.ydf");
        std::size_t changed = 0;
        for (std::size_t i = 0; i < after.size(); ++i)
            if (after[i] != before[i]) {
                // Record k starts at 13 + k * 34. The switch of n is byte 7 within it: the value
                // is at 2 and the status at 6.
                EXPECT_EQ(i, 13 + std::size_t(k) * 34 + 7) << "record " << k;
                ++changed;
            }
        EXPECT_EQ(changed, 1u);
    }
    // The RewriteLine call before any read logged this.
    EXPECT_NE(box.LogText().find("BdfFile::RewriteLine() - No current record\n"),
              std::string::npos);
}

TEST(BdfFile, ClusterIdWrittenBackWithTheRecord) {
    Sandbox box;
    ASSERT_EQ(WriteMiningFile("cl.ydf", Mixed, 3, MixedRow), 0);
    {
        BdfFile f("cl.ydf");
        ASSERT_EQ(f.Open(), 0);
        f.SetClusterId(9);  // no record read yet: nothing happens
        for (int r = 0; r < 3; ++r) {
            ASSERT_GT(f.ReadNextLine(0), 0);
            EXPECT_EQ(f.GetClusterId(), -1);
            // Each id reaches the file through the RewriteLine that follows, as the fresh object g
            // reads back.
            f.SetClusterId(100 + r);
            ASSERT_EQ(f.RewriteLine(), 0);
        }
    }
    BdfFile g("cl.ydf");
    ASSERT_EQ(g.Open(), 0);
    for (int r = 0; r < 3; ++r) {
        ASSERT_GT(g.ReadNextLine(0), 0);
        EXPECT_EQ(g.GetClusterId(), 100 + r);
    }
}

TEST(BdfFile, UpdateProfileRoundTripKeepsRecordsAndWritesOptionsAndProfile) {
    Sandbox box;
    // Collects messages shown to the user; a successful UpdateProfile shows exactly one.
    RecordingMessages messages;
    ASSERT_EQ(WriteMiningFile("round.ydf", Mixed, 300, MixedRow), 0);
    const auto before = ReadFileBytes("round.ydf");
    {
        BdfFile f("round.ydf");
        ASSERT_EQ(f.Open(), 0);
        while (f.ReadNextLine(0) > 0) {
        }
        // SetOption returns 0 when the option is stored.
        ASSERT_EQ(f.SetOption("KohSel", 0, "x"), 0);
        Profile* p = f.GetProfile();
        p->SetComments("updated");
        p->Entry(1).BaseMean = 74.75;
        p->Entry(2).Categories.push_back({0, 3, 0, "t1"});
        p->Entry(2).CategoryCount = 1;
        // UpdateProfile writes the options and the profile behind the records and returns 0.
        ASSERT_EQ(f.UpdateProfile(), 0);
        EXPECT_EQ(f.ReadNextLine(0), -1);  // the stream is closed afterwards
    }
    ASSERT_EQ(messages.Shown.size(), 1u);
    EXPECT_EQ(messages.Shown[0],
              std::make_pair(std::string("File Has Been Updated/Created"), std::string("Note:")));
    const auto after = ReadFileBytes("round.ydf");
    // The length, the signature and the 300 records of 34 bytes, 10213 bytes in all, must come
    // through unchanged; only what follows may differ.
    const std::size_t records = 13 + 300 * 34;
    ASSERT_GE(after.size(), records);
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + records, after.begin()));

    BdfFile g("round.ydf");
    ASSERT_EQ(g.Open(), 0);
    EXPECT_EQ(g.GetOption("KohSel", 0), "x");
    EXPECT_EQ(g.GetProfile()->GetComments(), "updated");
    EXPECT_EQ(g.GetProfile()->GetBaseMean(1), 74.75);
    EXPECT_EQ(g.GetProfile()->GetCategoryText(2, 0), "t1");
    int count = 0;
    // All 300 records are still read ahead of the rewritten blocks.
    while (g.ReadNextLine(0) > 0)
        ++count;
    EXPECT_EQ(count, 300);
}

TEST(BdfFile, UpdateProfileReportsAFileThatCannotBeReopened) {
    Sandbox box;
    RecordingMessages messages;
    ASSERT_EQ(WriteMiningFile("gone.ydf", Mixed, 3, MixedRow), 0);
    BdfFile f("gone.ydf");
    ASSERT_EQ(f.Open(), 0);
    // The file is removed after Open. UpdateProfile opens it by name again, so it fails, returns
    // -1 and shows no message.
    std::filesystem::remove("gone.ydf");
    EXPECT_EQ(f.UpdateProfile(), -1);
    EXPECT_TRUE(messages.Shown.empty());
    EXPECT_NE(box.LogText().find("BdfFile::UpdateProfile() - Can't open file: gone.ydf\n"),
              std::string::npos);
    // The failed update must not create the file anew.
    EXPECT_FALSE(std::filesystem::exists("gone.ydf"));
}

TEST(BdfFile, ReopenReplacesOptionsAndProfileButKeepsTheProfileObject) {
    Sandbox box;
    Options options;
    options.SetOption("KohSel", 0, "n");
    // Written with option KohSel 0 set to n; the first column is named n.
    ASSERT_EQ(WriteMiningFile("re.ydf", Mixed, 3, MixedRow, nullptr, options), 0);
    BdfFile f("re.ydf");
    ASSERT_EQ(f.Open(), 0);
    Profile* p = f.GetProfile();
    f.SetOption("Other", 1, "y");
    p->SetName(0, "changed");
    // Close followed by Open runs Initialize again, reading options and profile from disk.
    f.Close();
    ASSERT_EQ(f.Open(), 0);  // closed: Initialize again
    // The same Profile object is refilled: its changed name is back to n, and the option set only
    // through f is gone.
    EXPECT_EQ(f.GetProfile(), p);
    EXPECT_EQ(p->GetName(0), "n");
    EXPECT_EQ(f.GetOption("KohSel", 0), "n");
    EXPECT_EQ(f.GetOption("Other", 1), std::nullopt);
    // The profile stays bound to f after the reopen.
    EXPECT_EQ(p->GetBoundFile(), &f);
}

TEST(BdfFile, DumpCurrentLogsTheRecordInHex) {
    Sandbox box;
    WriteFileBytes("hand.ydf", HandFile().Data);
    BdfFile f("hand.ydf");
    ASSERT_EQ(f.Open(), 0);
    ASSERT_EQ(f.ReadNextLine(0), 32);
    // Logs a length line, then the current record as uppercase hex, two digits per byte in file
    // order.
    f.DumpCurrent();
    std::string log = box.LogText();
    EXPECT_NE(log.find("DumpCurrent - Length: 32 \n"), std::string::npos);
    // The expected text is the first hand record: two blanks, 42 little-endian, its status bytes,
    // 3.25 as a little-endian double, Oslo with two zero bytes, and cluster -1.
    EXPECT_NE(log.find("DUMP: 20202A00000047200000000000000A4047204F736C6F00004720"
                       "FFFFFFFF4720\n"),
              std::string::npos)
        << log;
}

// One valid file broken one field at a time: each open fails with -1 and a log line.
struct FileDamage {
    // A 32-bit integer Value is written at Offset of the hand file, and LogLine is text the log
    // must then contain.
    const char* What;
    std::size_t Offset;
    std::int32_t Value;
    const char* LogLine;
};

class BdfFileDamage : public testing::TestWithParam<FileDamage> {};

TEST_P(BdfFileDamage, IsRefusedWithALogLine) {
    Sandbox box;
    Bytes file = HandFile();
    // Overwrites four bytes at the offset and leaves the rest of the file as built.
    file.Int(GetParam().Offset, GetParam().Value);
    WriteFileBytes("bad.ydf", file.Data);
    BdfFile f("bad.ydf");
    EXPECT_EQ(f.Open(), -1);
    // A failed Open leaves nothing to read.
    EXPECT_EQ(f.ReadNextLine(0), -1);
    EXPECT_NE(box.LogText().find(GetParam().LogLine), std::string::npos) << box.LogText();
}

// Offset 0 is the data length: 8 is below the signature, 1 << 30 lies past the end, and 9 + 64
// drops the third record, so the later blocks are read from the wrong place. The layout cases move
// income to 4 over age's bytes, the cluster to 29 so 29 + 4 + 2 passes 32, or age to 1 over the
// line status. They also give income 4 bytes, city a negative or huge length, or the cluster type
// 'R'.
INSTANTIATE_TEST_SUITE_P(
    Fields, BdfFileDamage,
    testing::Values(FileDamage{"data_length_below_signature", 0, 8,
                               "BdfFile::Initialize() - Invalid DataLength: 8 in bad.ydf\n"},
                    FileDamage{
                        "data_length_past_the_file", 0, 1 << 30,
                        "BdfFile::Initialize() - Invalid DataLength: 1073741824 in bad.ydf\n"},
                    FileDamage{"data_length_one_record_short", 0, 9 + 2 * 32,
                               "Profile could not read from: bad.ydf\n"},
                    FileDamage{"option_count", OptionsAt, 99,
                               "Options::ReadOptions() - Count does not match: 99\n"},
                    FileDamage{"profile_version", ProfileAt, 2,
                               "BdfFile::OpenFile() - Profile could not read from: bad.ydf\n"},
                    FileDamage{"overlapping_values", HandEntryAt(1) + 613, 4,
                               "BdfFile::Initialize() - Invalid record layout in bad.ydf\n"},
                    FileDamage{"value_past_the_record", HandEntryAt(3) + 613, 29,
                               "BdfFile::Initialize() - Invalid record layout in bad.ydf\n"},
                    FileDamage{"value_before_the_line_status", HandEntryAt(0) + 613, 1,
                               "BdfFile::Initialize() - Invalid record layout in bad.ydf\n"},
                    FileDamage{"real_of_four_bytes", HandEntryAt(1) + 617, 4,
                               "BdfFile::Initialize() - Invalid record layout in bad.ydf\n"},
                    FileDamage{"negative_text_length", HandEntryAt(2) + 617, -30,
                               "BdfFile::Initialize() - Invalid record layout in bad.ydf\n"},
                    FileDamage{"huge_text_length", HandEntryAt(2) + 617, 1 << 30,
                               "BdfFile::Initialize() - Invalid record layout in bad.ydf\n"},
                    FileDamage{"cluster_not_an_integer", HandEntryAt(3) + 621, 'R',
                               "BdfFile::Initialize() - Invalid record layout in bad.ydf\n"}),
    [](const auto& info) { return std::string(info.param.What); });

// A data area that is not a whole number of records, with options and profile intact behind it.
TEST(BdfFile, DataLengthOfPartRecordsIsRefused) {
    Sandbox box;
    Bytes file = HandFile();
    // Drops the last byte of the third record. A data length of 104 leaves 95 bytes of records,
    // not a multiple of 32.
    file.Data.erase(file.Data.begin() + OptionsAt - 1);
    file.Int(0, 9 + 3 * 32 - 1);
    WriteFileBytes("part.ydf", file.Data);
    BdfFile f("part.ydf");
    EXPECT_EQ(f.Open(), -1);
    EXPECT_NE(box.LogText().find("BdfFile::Initialize() - DataLength 104 does not hold records "
                                 "of 32 bytes in part.ydf\n"),
              std::string::npos);
}

TEST(BdfFile, TruncationsAreRefusedWithoutACrash) {
    Sandbox box;
    const Bytes whole = HandFile();
    // Every size through the header, the records and the start of the options, then a stride
    // that still stops inside every field group of the option and profile blocks.
    for (std::size_t size = 0; size < whole.Data.size(); size += size < OptionsAt + 64 ? 1 : 23) {
        WriteFileBytes("cut.ydf", std::vector(whole.Data.begin(), whole.Data.begin() + size));
        BdfFile f("cut.ydf");
        int result = f.Open();
        // Depending on where the file stops, Open fails with -1 or -2, never 0, since no cut keeps
        // the whole file.
        ASSERT_TRUE(result == -1 || result == -2) << "size " << size;
        ASSERT_EQ(f.ReadNextLine(0), -1);
    }
    std::string log = box.LogText();
    // Some cut ends inside the option block and some inside the profile block, each with its own
    // log line.
    EXPECT_NE(log.find("BdfFile::Initialize() - Option block is truncated in cut.ydf\n"),
              std::string::npos);
    EXPECT_NE(log.find("Profile::ReadBinary() - Block is truncated\n"), std::string::npos);
}

TEST(BdfFile, ZeroEntryProfileIsNotAMiningFileLayout) {
    Sandbox box;
    Profile p;
    // With no entries there are no values and no Cluster. The writer accepts this, but Open
    // refuses the layout.
    p.CreateEntries(0);
    BdfWriter w;
    ASSERT_EQ(w.Create("none.ydf"), 0);
    ASSERT_EQ(w.Finish(Options(), p), 0);
    BdfFile f("none.ydf");
    EXPECT_EQ(f.Open(), -1);
    EXPECT_NE(box.LogText().find("Invalid record layout in none.ydf\n"), std::string::npos);
}

TEST(BdfFileDeathTest, WrongTypeOrIndexEndsTheProcess) {
    Sandbox box;
    WriteFileBytes("hand.ydf", HandFile().Data);
    BdfFile f("hand.ydf");
    ASSERT_EQ(f.Open(), 0);
    ASSERT_EQ(f.ReadNextLine(0), 32);
    char status;
    struct Case {
        std::function<void()> Call;
        const char* LogLine;
    };
    // 'R' is 0x52 and 'C' 0x43, so the mismatch line shows the entry's type code in hex. Index 4
    // is one past the four entries, and -1 and -2 are below zero.
    const Case cases[] = {
        {[&] { f.GetInt(1, status); }, "BdfFile::GetInt() - Type mismatch: 52\n"},
        {[&] { f.GetReal(2, status); }, "BdfFile::GetReal() - Type mismatch: 43\n"},
        {[&] { f.GetInt(4, status); }, "BdfFile::GetInt() - invalid index: 4\n"},
        {[&] { f.GetReal(-1, status); }, "BdfFile::GetReal() - invalid index: -1\n"},
        {[&] { f.GetChar(4); }, "BdfFile::GetChar() - invalid index: 4\n"},
        {[&] { f.GetVariableStatus(9); }, "BdfFile::GetVariableStatus() - invalid index: 9\n"},
        {[&] { f.GetSubstituteSwitch(-2); },
         "BdfFile::SetSubstituteSwitch() - invalid index: -2\n"},
        {[&] { f.SetSubstituteSwitch(4, 'M'); },
         "BdfFile::SetSubstituteSwitch() - invalid index: 4\n"},
    };
    for (const Case& c : cases) {
        // Each call runs in a child process that must exit with code 1, and the line it logged is
        // then found through the sandbox log.
        EXPECT_EXIT(c.Call(), testing::ExitedWithCode(1), "") << c.LogLine;
        EXPECT_NE(box.LogText().find(c.LogLine), std::string::npos) << c.LogLine;
    }
}

TEST(BdfFileDeathTest, TextOf999BytesEndsTheProcess) {
    Sandbox box;
    // A single 999-byte text column: writing, opening and reading the record succeed, and only
    // GetChar refuses the length.
    ASSERT_EQ(WriteMiningFile("wide.ydf", {{"w", 'C', 999}}, 1,
                              [](int) {
                                  return std::vector<Value>{{0, "abc", 'G'}};
                              }),
              0);
    BdfFile f("wide.ydf");
    ASSERT_EQ(f.Open(), 0);
    ASSERT_GT(f.ReadNextLine(0), 0);
    EXPECT_EXIT(f.GetChar(0), testing::ExitedWithCode(1), "");
    EXPECT_NE(box.LogText().find("BdfFile::GetChar() - Variable length too large: 999\n"),
              std::string::npos);
}

}  // namespace
