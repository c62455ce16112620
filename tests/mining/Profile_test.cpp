/*
 * Tests the profile's binary block by building the same profile two ways: as an in-memory Profile
 * filled with distinct values, and as a golden byte block laid out by hand at the format's
 * offsets. The writer's output must match the golden block byte for byte. Reading the golden block
 * must restore every field. A round trip must change only the category order. Damaged, truncated
 * or overlong input must be refused with -1 and a log line, or end the process. Constructor
 * defaults, setter limits and index checks are covered last.
 */
#include "classlib/mining/Profile.h"

#include <gtest/gtest.h>

#include "classlib/base/ByteReader.h"
#include "tests/mining/MiningFixtures.h"
#include "tests/support/TestSupport.h"

namespace {

// The entry record's scalar fields and their offsets, as the block format places them.
const std::vector<std::pair<std::size_t, double ProfileEntry::*>> DoubleFields = {
    {0, &ProfileEntry::Reserved0},     {8, &ProfileEntry::CurrentValue},
    {16, &ProfileEntry::BaseStdDev},   {24, &ProfileEntry::AdjStdDev},
    {32, &ProfileEntry::BaseMean},     {40, &ProfileEntry::AdjMean},
    {48, &ProfileEntry::Reserved48},   {56, &ProfileEntry::BaseSum},
    {64, &ProfileEntry::AdjSum},       {72, &ProfileEntry::BaseVariance},
    {80, &ProfileEntry::AdjVariance},  {88, &ProfileEntry::ErrorSquaredCumulative},
    {96, &ProfileEntry::Reserved96},   {104, &ProfileEntry::SumOfSquares},
    {112, &ProfileEntry::BinLow},      {120, &ProfileEntry::BinHigh},
    {128, &ProfileEntry::BaseMinReal}, {136, &ProfileEntry::AdjMinReal},
    {144, &ProfileEntry::BaseMaxReal}, {152, &ProfileEntry::AdjMaxReal},
    {432, &ProfileEntry::Reserved432}, {440, &ProfileEntry::Reserved440},
    {448, &ProfileEntry::FilterBelow}, {456, &ProfileEntry::FilterAbove},
};
// Offset 556 is missing here because it holds the category count, written from the list's size;
// byte 604 holds the filter action, so every int from 605 on sits at an unaligned offset.
const std::vector<std::pair<std::size_t, std::int32_t ProfileEntry::*>> IntFields = {
    {544, &ProfileEntry::BaseCount},
    {548, &ProfileEntry::AdjCount},
    {552, &ProfileEntry::MaxCategories},
    {560, &ProfileEntry::Reserved560},
    {564, &ProfileEntry::BaseMinInt},
    {568, &ProfileEntry::AdjMinInt},
    {572, &ProfileEntry::AdjMaxInt},
    {576, &ProfileEntry::BaseMaxInt},
    {580, &ProfileEntry::CurrentIntValue},
    {584, &ProfileEntry::LinesSubstituted},
    {588, &ProfileEntry::MissingCount},
    {592, &ProfileEntry::InvalidCount},
    {596, &ProfileEntry::FilterBelowSwitch},
    {600, &ProfileEntry::FilterAboveSwitch},
    {605, &ProfileEntry::LineValid},
    {609, &ProfileEntry::Exclude},
    {613, &ProfileEntry::StartCol},
    {617, &ProfileEntry::Length},
    {621, &ProfileEntry::Type},
    {641, &ProfileEntry::MinMaxSeen},
};

// Distinct values derived from the entry number and the offset, so that a field written at the
// wrong place or swapped with another shows up.
double DoubleAt(int entry, std::size_t offset) {
    // Entry 1 at offset 8 gives 1008.25. Offsets stay below 1000, so the entries never collide,
    // and the .25 fraction is exact in binary, which lets EXPECT_EQ compare the doubles directly.
    return entry * 1000.0 + double(offset) + 0.25;
}
std::int32_t IntAt(int entry, std::size_t offset) {
    // Entry 1 at offset 544 gives 100000 + 1632 + 1 = 101633. Offsets times 3 stay far below
    // 100000, so two entries never share a value.
    return entry * 100000 + int(offset) * 3 + 1;
}
std::uint8_t ByteAt(int entry, std::size_t offset) {
    // The result wraps at 256: entry 1 at offset 263 gives 270, stored as 14.
    return std::uint8_t(entry * 7 + offset);
}

// A category as the test describes it. The node's remaining member is set to 0 when the category
// is stored.
struct Category {
    int Number, Count;
    std::string Text;
};

// Fills entry e of the profile with the distinct values (every stored field, reserved ones
// included) and its categories, created oldest first.
void FillEntry(Profile& p, int e, const std::vector<Category>& categories) {
    ProfileEntry& x = p.Entry(e);
    for (auto& [off, m] : DoubleFields)
        x.*m = DoubleAt(e, off);
    for (auto& [off, m] : IntFields)
        x.*m = IntAt(e, off);
    // Three reserved doubles fill bytes 160..183, between AdjMaxReal and the reserved bytes at
    // 184.
    for (std::size_t k = 0; k < 3; ++k)
        x.Reserved160[k] = DoubleAt(e, 160 + 8 * k);
    for (std::size_t k = 0; k < 80; ++k)
        x.Reserved184[k] = ByteAt(e, 184 + k);
    // 21 edges of 8 bytes span 264..431, so Reserved432 follows directly.
    for (std::size_t k = 0; k < 21; ++k)
        x.BinEdges[k] = DoubleAt(e, 264 + 8 * k);
    // 20 counts of 4 bytes span 464..543, ending just before BaseCount at 544.
    for (std::size_t k = 0; k < 20; ++k)
        x.BinCounts[k] = IntAt(e, 464 + 4 * k);
    for (std::size_t k = 0; k < 4; ++k)
        x.Reserved625[k] = IntAt(e, 625 + 4 * k);
    for (std::size_t k = 0; k < 6; ++k)
        x.Reserved645[k] = IntAt(e, 645 + 4 * k);
    for (std::size_t k = 0; k < 30; ++k)
        x.Reserved669[k] = ByteAt(e, 669 + k);
    for (std::size_t k = 0; k < 30; ++k)
        x.Reserved699[k] = ByteAt(e, 699 + k);
    x.FilterAction = 'D';
    x.Name = "Var" + std::to_string(e);
    x.Description = "Description of " + std::to_string(e);
    // CrossProducts has one slot per entry, as CreateEntries sizes it. For e = 1 and k = 1 this
    // stores 11.5 and a correlation of -11.125.
    for (std::size_t k = 0; k < x.CrossProducts.size(); ++k) {
        x.CrossProducts[k] = e * 10.0 + double(k) + 0.5;
        x.Correlations[k] = -(e * 10.0 + double(k)) - 0.125;
    }
    for (const Category& c : categories)
        x.Categories.push_back({c.Number, c.Count, 0, c.Text});
    // This is the count the writer puts at offset 556, so it must equal the list's length.
    x.CategoryCount = std::int32_t(categories.size());
}

// The same entry as bytes, by the offsets of the format; categories listed newest first.
Bytes EntryBytes(int e, int entryCount, const std::vector<Category>& newestFirst) {
    // The fixed part is 883 bytes: the name field takes 729..778, the description 779..878, and
    // the entry's own length field takes 879..882.
    Bytes b(883);
    for (auto& [off, m] : DoubleFields)
        b.Double(off, DoubleAt(e, off));
    for (auto& [off, m] : IntFields)
        b.Int(off, IntAt(e, off));
    for (std::size_t k = 0; k < 3; ++k)
        b.Double(160 + 8 * k, DoubleAt(e, 160 + 8 * k));
    for (std::size_t k = 0; k < 80; ++k)
        b.Data[184 + k] = ByteAt(e, 184 + k);
    for (std::size_t k = 0; k < 21; ++k)
        b.Double(264 + 8 * k, DoubleAt(e, 264 + 8 * k));
    for (std::size_t k = 0; k < 20; ++k)
        b.Int(464 + 4 * k, IntAt(e, 464 + 4 * k));
    // This is written from the list's length, not from IntAt, so it agrees with the category nodes
    // appended below.
    b.Int(556, std::int32_t(newestFirst.size()));  // CategoryCount
    b.Data[604] = 'D';                             // filter action, then an unaligned int32
    for (std::size_t k = 0; k < 4; ++k)
        b.Int(625 + 4 * k, IntAt(e, 625 + 4 * k));
    for (std::size_t k = 0; k < 6; ++k)
        b.Int(645 + 4 * k, IntAt(e, 645 + 4 * k));
    for (std::size_t k = 0; k < 30; ++k)
        b.Data[669 + k] = ByteAt(e, 669 + k);
    for (std::size_t k = 0; k < 30; ++k)
        b.Data[699 + k] = ByteAt(e, 699 + k);
    b.Text(729, "Var" + std::to_string(e));
    b.Text(779, "Description of " + std::to_string(e));
    // The length field holds 879, the offset it sits at; the death test changes it to 878 to force
    // a mismatch.
    b.Int(879, 879);
    // Then comes a variable tail: entryCount cross products, then entryCount correlations, 8 bytes
    // each. In a two-entry block, entry 0 is therefore 883 + 32 bytes before its category nodes.
    for (int k = 0; k < entryCount; ++k)
        b.AppendDouble(e * 10.0 + k + 0.5);
    for (int k = 0; k < entryCount; ++k)
        b.AppendDouble(-(e * 10.0 + k) - 0.125);
    for (const Category& c : newestFirst) {
        // Each category node is 320 bytes, with the number at 8, the count at 12 and the text at
        // 20; all other bytes stay zero.
        Bytes n(320);
        n.Int(8, c.Number);
        n.Int(12, c.Count);
        n.Text(20, c.Text);
        b.Append(n);
    }
    return b;
}

// FillEntry pushes numbers 0, 1, 2, but the golden block lists 2, 1, 0, so the writer emits the
// vector from its last element. Reading keeps the file's order, which makes a second write come
// out reversed again.
const std::vector<Category> OldestFirst = {{0, 5, "red"}, {1, 2, "green"}, {2, 9, "blue sky"}};
const std::vector<Category> NewestFirst = {{2, 9, "blue sky"}, {1, 2, "green"}, {0, 5, "red"}};

// The header, in order: version, data file name, original file name, entry count, comments,
// process ID, reference, valid flag and line count. Each counted text's length includes one byte
// more than its characters, so "/data/raw.txt" takes 4 + 14 bytes.
Bytes HeaderBytes(int entryCount) {
    Bytes b;
    b.AppendInt(1);
    b.AppendCounted("/data/raw.txt");
    b.AppendCounted("/data/out.ydf");
    b.AppendInt(entryCount);
    b.AppendCounted("some comments");
    b.AppendInt(4711);
    b.AppendCounted("ref-7");
    b.AppendInt(1);    // ValidProfile
    b.AppendInt(250);  // LineCount
    return b;
}

// A profile of one character variable with three categories and the Cluster column.
void FillProfile(Profile& p) {
    // Two entries: a variable and the Cluster column, the last entry, which gets no categories.
    p.CreateEntries(2);
    p.SetDataFileName("/data/raw.txt");
    p.SetOriginalFileName("/data/out.ydf");
    p.SetComments("some comments");
    p.SetProcessID(4711);
    p.SetReference("ref-7");
    p.SetValidProfile(1);
    p.SetLineCount(250);
    FillEntry(p, 0, OldestFirst);
    FillEntry(p, 1, {});
}

Bytes GoldenBlock() {
    Bytes b = HeaderBytes(2);
    b.Append(EntryBytes(0, 2, NewestFirst));
    b.Append(EntryBytes(1, 2, {}));
    return b;
}

// Copies the writer's bytes into a vector, so they compare directly with Bytes::Data.
std::vector<std::uint8_t> Written(const Profile& p) {
    ByteWriter w;
    p.WriteBinary(w);
    return {w.Bytes().begin(), w.Bytes().end()};
}

TEST(ProfileBlock, WriterMatchesTheFormatByteForByte) {
    Profile p;
    FillProfile(p);
    Bytes golden = GoldenBlock();
    // Checking the size first stops the test before a long element-by-element diff when only the
    // length is wrong.
    ASSERT_EQ(Written(p).size(), golden.Data.size());
    EXPECT_EQ(Written(p), golden.Data);
}

TEST(ProfileBlock, ReaderTakesEveryFieldFromItsOffsetAndReversesTheList) {
    Sandbox box;
    Bytes golden = GoldenBlock();
    Profile p;
    ByteReader r(golden.Data);
    // ReadBinary returns 0 on success. Remaining() being 0 shows it consumed exactly the block, no
    // more and no less.
    ASSERT_EQ(p.ReadBinary(r), 0);
    EXPECT_EQ(r.Remaining(), 0u);
    EXPECT_EQ(p.GetDataFileName(), "/data/raw.txt");
    EXPECT_EQ(p.GetOriginalFileName(), "/data/out.ydf");
    EXPECT_EQ(p.GetComments(), "some comments");
    EXPECT_EQ(p.GetReference(), "ref-7");
    EXPECT_EQ(p.GetProcessID(), 4711);
    EXPECT_EQ(p.GetValidProfile(), 1);
    EXPECT_EQ(p.GetLineCount(), 250);
    ASSERT_EQ(p.GetEntryCount(), 2);
    for (int e = 0; e < 2; ++e) {
        const ProfileEntry& x = p.Entry(e);
        for (auto& [off, m] : DoubleFields)
            EXPECT_EQ(x.*m, DoubleAt(e, off)) << "offset " << off;
        for (auto& [off, m] : IntFields)
            EXPECT_EQ(x.*m, IntAt(e, off)) << "offset " << off;
        // These are the last element of each array: edge 20 at byte 424, count 19 at 540, and
        // reserved bytes 263 and 728. Byte 728 is the last one before the name at 729.
        EXPECT_EQ(x.BinEdges[20], DoubleAt(e, 264 + 160));
        EXPECT_EQ(x.BinCounts[19], IntAt(e, 464 + 76));
        EXPECT_EQ(x.Reserved184[79], ByteAt(e, 263));
        EXPECT_EQ(x.Reserved699[29], ByteAt(e, 728));
        EXPECT_EQ(x.FilterAction, 'D');
        EXPECT_EQ(x.Name, "Var" + std::to_string(e));
        EXPECT_EQ(x.CrossProducts[1], e * 10.0 + 1.5);
        EXPECT_EQ(x.Correlations[0], -(e * 10.0) - 0.125);
    }
    // The file lists newest first and each node read goes to the front: the head of the list
    // read back is the file's last node, the oldest.
    const auto& cats = p.Entry(0).Categories;
    ASSERT_EQ(cats.size(), 3u);
    EXPECT_EQ(cats.back().Number, 0);
    EXPECT_EQ(p.GetCategoryCount(0), 3);
    EXPECT_EQ(p.GetCategoryText(0, 2), "blue sky");
    EXPECT_EQ(p.GetCategoryText(0, 1), "green");
    // Entry 0 has categories 0..2 only, so number 3 yields no text.
    EXPECT_EQ(p.GetCategoryText(0, 3), std::nullopt);
}

TEST(ProfileBlock, RoundTripKeepsValuesAndReversesCategoryOrder) {
    Sandbox box;
    Profile p;
    FillProfile(p);
    auto bytes = Written(p);
    Profile q;
    ByteReader r(bytes);
    ASSERT_EQ(q.ReadBinary(r), 0);
    // Writing again gives the block of a list in the other order and nothing else changed.
    Bytes again = HeaderBytes(2);
    again.Append(EntryBytes(0, 2, OldestFirst));
    again.Append(EntryBytes(1, 2, {}));
    EXPECT_EQ(Written(q), again.Data);
}

// With no entries, the block is the header alone, holding the constructor's defaults: version 1,
// the two default names, empty texts and zero counts.
TEST(ProfileBlock, ZeroEntriesWritesTheHeaderItemsOnly) {
    Profile p;
    p.CreateEntries(0);
    Bytes b;
    b.AppendInt(1);
    b.AppendCounted("Default");
    b.AppendCounted("default");
    b.AppendInt(0);
    b.AppendCounted("");
    b.AppendInt(0);
    b.AppendCounted("");
    b.AppendInt(0);
    b.AppendInt(0);
    EXPECT_EQ(Written(p), b.Data);
}

// One valid block broken one field at a time: each is refused with -1 and its log line.
struct Damage {
    const char* What;
    std::size_t Offset;  // where the int32 is overwritten
    std::int32_t Value;
    const char* LogLine;
};

class ProfileBlockDamage : public testing::TestWithParam<Damage> {};

// Offsets in the golden block: header 4 + (4+14) + (4+14) = 40 holds EntryCount; Comments'
// length at 44; entry 0 starts at 40 + 4 + 18 + 4 + 10 + 4 + 4 = 84.
constexpr std::size_t EntryCountAt = 40;
constexpr std::size_t CommentsLengthAt = 44;
constexpr std::size_t Entry0At = 84;

TEST_P(ProfileBlockDamage, IsRefusedWithALogLine) {
    Sandbox box;
    Bytes b = GoldenBlock();
    // The first byte of the golden count is 2, which confirms that EntryCountAt really points at
    // the count before it is overwritten.
    ASSERT_EQ(b.Data[EntryCountAt], 2);
    b.Int(GetParam().Offset, GetParam().Value);
    Profile p;
    ByteReader r(b.Data);
    EXPECT_EQ(p.ReadBinary(r), -1);
    EXPECT_NE(box.LogText().find(GetParam().LogLine), std::string::npos) << box.LogText();
}

// Each case stays inside a range that looks acceptable except for one limit. A count of 3 passes
// the range but exceeds the bytes present. A category count of 50 is at the maximum, yet entry 0
// holds only three nodes.
INSTANTIATE_TEST_SUITE_P(
    Fields, ProfileBlockDamage,
    testing::Values(Damage{"version", 0, 2,
                           "Profile::ReadBinary() - File Version: 2 not equal to pgm version: 1\n"},
                    Damage{"negative name length", 4, -1,
                           "Profile::ReadBinary() - Invalid text length: -1\n"},
                    Damage{"negative count", EntryCountAt, -1,
                           "Profile::ReadBinary() - Invalid EntryCount: -1\n"},
                    Damage{"count above a profile", EntryCountAt, 1002,
                           "Profile::ReadBinary() - Invalid EntryCount: 1002\n"},
                    Damage{"count beyond the bytes", EntryCountAt, 3,
                           "Profile::ReadBinary() - Invalid EntryCount: 3\n"},
                    Damage{"negative categories", Entry0At + 556, -1,
                           "Profile::ReadBinary() - Invalid CategoryCount: -1\n"},
                    Damage{"categories above 50", Entry0At + 556, 51,
                           "Profile::ReadBinary() - Invalid CategoryCount: 51\n"},
                    Damage{"categories beyond the bytes", Entry0At + 556, 50,
                           "Profile::ReadBinary() - Invalid CategoryCount: 50\n"}),
    [](const auto& info) {
        // gtest parameter names allow only letters, digits and underscores, so each space becomes
        // '_'.
        std::string n = info.param.What;
        for (char& c : n)
            if (c == ' ')
                c = '_';
        return n;
    });

// Every prefix shorter than the full block, including the empty one, must fail; each reader sees
// only the first size bytes.
TEST(ProfileBlock, EveryTruncationIsRefusedWithoutACrash) {
    Sandbox box;
    Bytes golden = GoldenBlock();
    for (std::size_t size = 0; size < golden.Data.size(); ++size) {
        Profile p;
        ByteReader r(std::span(golden.Data.data(), size));
        ASSERT_EQ(p.ReadBinary(r), -1) << "size " << size;
    }
    // At least one prefix must log the truncation line. Other prefixes may be refused with
    // different lines, such as an entry count beyond the bytes.
    EXPECT_NE(box.LogText().find("Profile::ReadBinary() - Block is truncated\n"),
              std::string::npos);
}

// Length fields of 499, 300 and 30 are the largest accepted; the death test shows that 500, 301
// and 31 end the process.
TEST(ProfileBlock, TextLengthsAtTheirLimitsAreAccepted) {
    Sandbox box;
    Bytes b;
    b.AppendInt(1);
    b.AppendCounted(std::string(498, 'd'));  // length field 499
    b.AppendCounted("o");
    b.AppendInt(0);
    b.AppendCounted(std::string(299, 'c'));  // 300
    b.AppendInt(0);
    b.AppendCounted(std::string(29, 'r'));  // 30
    b.AppendInt(0);
    b.AppendInt(0);
    Profile p;
    ByteReader r(b.Data);
    ASSERT_EQ(p.ReadBinary(r), 0);
    EXPECT_EQ(p.GetDataFileName().size(), 498u);
    EXPECT_EQ(p.GetComments().size(), 299u);
    EXPECT_EQ(p.GetReference().size(), 29u);
}

// Lengths the profile's fields could never have held end the process, like the name checks.
TEST(ProfileBlockDeathTest, OverlongTextsAndBadEntryLengthEndTheProcess) {
    struct Case {
        std::size_t Offset;
        std::int32_t Value;
        const char* LogLine;
    };
    const Case cases[] = {
        {4, 500, "Max Data File Name Length exceeded"},
        {22, 500, "Max Original File Name Length exceeded"},
        {CommentsLengthAt, 301, "Max Comments Length exceeded"},
        {CommentsLengthAt + 4 + 14 + 4, 31, "Max Reference Length exceeded"},
        {Entry0At + 879, 878, "ReadProfileEntry() - Calculated Length: 879, Read Length: 878"},
    };
    for (const Case& c : cases) {
        Sandbox box;
        Bytes b = GoldenBlock();
        b.Int(c.Offset, c.Value);
        Profile p;
        ByteReader r(b.Data);
        EXPECT_EXIT(p.ReadBinary(r), testing::ExitedWithCode(1), "") << c.LogLine;
        EXPECT_NE(box.LogText().find(c.LogLine), std::string::npos) << c.LogLine;
    }
}

TEST(Profile, ConstructionAndCreateEntriesDefaults) {
    Profile p;
    EXPECT_EQ(p.GetDataFileName(), "Default");
    EXPECT_EQ(p.GetOriginalFileName(), "default");
    EXPECT_EQ(p.GetVersion(), 1);
    EXPECT_EQ(p.GetValidProfile(), 0);
    EXPECT_EQ(p.GetEntryCount(), 0);
    p.CreateEntries(3);
    EXPECT_EQ(p.GetEntryCount(), 3);
    // Three entries give two variables, because the last entry is the Cluster column.
    EXPECT_EQ(p.GetVariableCount(), 2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(p.GetType(i), 'X');
        EXPECT_EQ(p.GetFilterAction(i), 'M');
        EXPECT_EQ(p.Entry(i).MaxCategories, 50);
        EXPECT_EQ(p.Entry(i).CrossProducts.size(), 3u);
        EXPECT_EQ(p.Entry(i).Correlations.size(), 3u);
    }
    p.InitSelectionData();
    // The selection data holds one zero per entry.
    EXPECT_EQ(p.SelectionData(), std::vector<int>(3, 0));
}

// A name that is too long is refused and the old value is kept. SetComments instead returns 299
// and keeps 299 characters, and a description is cut to 99 characters.
TEST(Profile, SetterLimits) {
    Sandbox box;
    Profile p;
    p.CreateEntries(2);
    p.SetDataFileName(std::string(499, 'a'));
    EXPECT_EQ(p.GetDataFileName().size(), 499u);
    p.SetDataFileName(std::string(500, 'b'));
    EXPECT_EQ(p.GetDataFileName(), std::string(499, 'a'));
    p.SetOriginalFileName(std::string(500, 'b'));
    EXPECT_EQ(p.GetOriginalFileName(), "default");
    EXPECT_EQ(p.SetComments(std::string(299, 'c')), 0);
    EXPECT_EQ(p.SetComments(std::string(300, 'c')), 299);
    EXPECT_EQ(p.GetComments().size(), 299u);
    p.SetReference(std::string(29, 'r'));
    p.SetReference(std::string(30, 's'));
    EXPECT_EQ(p.GetReference(), std::string(29, 'r'));
    p.SetDescription(0, std::string(150, 'd'));
    EXPECT_EQ(p.GetDescription(0).size(), 99u);
    // Entry 1 is the last of two entries, the Cluster column, so excluding it fails with -1.
    EXPECT_EQ(p.SetExclude(1, 1), -1);  // the Cluster column is not a variable
    EXPECT_EQ(p.SetExclude(0, 1), 0);
    // A negative index returns 0 and logs the call rather than ending the process; GetStartCol,
    // tested below, behaves differently.
    EXPECT_EQ(p.GetType(-1), 0);
    EXPECT_EQ(p.GetLinesSubstituted(-1), 0);
    std::string log = box.LogText();
    EXPECT_NE(log.find("Profile::SetDataFileName() - Name is too long\n"), std::string::npos);
    EXPECT_NE(log.find("Profile::SetOriginalFileName() - Name is too long\n"), std::string::npos);
    EXPECT_NE(log.find("Profile::SetExclude() - Invalid VarIndex"), std::string::npos);
    EXPECT_NE(log.find("Profile::GetType() entered with Index < 0\n"), std::string::npos);
    EXPECT_NE(log.find("Profile::GetLinesSubstituted() entered with Index < 0\n"),
              std::string::npos);

    Profile empty;
    // A profile with no entries answers 0 and logs "Entries = NULL".
    EXPECT_EQ(empty.GetBaseStdDev(0), 0);
    EXPECT_NE(box.LogText().find("Entries = NULL\n"), std::string::npos);
}

TEST(Profile, LookupsStayInsideTheirRanges) {
    Profile p;
    p.CreateEntries(3);
    p.SetName(0, "age");
    p.SetName(1, "age");
    p.SetName(2, "Cluster");
    p.Entry(1).BinCounts[19] = 7;
    // The duplicate name finds its first entry. The match is case-sensitive, and "Cluster" in the
    // last entry is never found.
    EXPECT_EQ(p.FindVariable("age"), 0);
    EXPECT_EQ(p.FindVariable("Cluster"), -1);
    EXPECT_EQ(p.FindVariable("Age"), -1);
    EXPECT_EQ(p.GetBinValue(1, 19), 7);
    // Bins run 0..19 and variables 0..2, so each pair here is just outside one of those ranges.
    for (auto [v, bin] : {std::pair{0, 20}, {0, -1}, {-1, 0}, {3, 0}})
        EXPECT_EQ(p.GetBinValue(v, bin), -1) << v << "," << bin;
}

// Unlike GetType, an index outside 0..EntryCount-1 ends the process with code 1 here, for 2 and
// for -1 alike.
TEST(ProfileDeathTest, StartColumnOutsideTheEntriesEndsTheProcess) {
    Sandbox box;
    Profile p;
    p.CreateEntries(2);
    EXPECT_EQ(p.GetStartCol(1), 0);
    EXPECT_EXIT(p.GetStartCol(2), testing::ExitedWithCode(1), "");
    EXPECT_NE(box.LogText().find("Profile::GetStartCol - Invalid Index: 2\n"), std::string::npos);
    EXPECT_EXIT(p.GetStartCol(-1), testing::ExitedWithCode(1), "");
}

}  // namespace
