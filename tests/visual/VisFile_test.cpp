/*
 * Tests VisFile by assembling a visualization file from separately built parts, reading it, and
 * comparing the saved bytes with the input. Saved removes the check block that every save appends,
 * so a file built without one reads back to the same bytes. Each test runs inside a Sandbox with
 * RecordingMessages, which lets it check both logged lines and shown messages. Damaged inputs must
 * return -1, show exactly one "Error opening file" message, and leave the VisFile without profile,
 * clusters or mining names, even when a good file was read into it first.
 */
#include "classlib/visual/VisFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "classlib/base/ByteReader.h"
#include "classlib/base/ColorTables.h"
#include "classlib/visual/ClusterStudy.h"
#include "tests/support/TestSupport.h"
#include "tests/visual/VisualFixtures.h"

namespace {

// The parts of a visualization file of a 3 x 3 map over three mining variables, each written
// by the test: header, profile, study, network, cluster block, error history.
struct Parts {
    // Each field holds the raw bytes of one block, in file order, so a test can damage one block
    // and rebuild the file with Whole.
    std::string Header, Profile, Study, Net, Clusters, Errors;
    std::string Whole() const { return Header + Profile + Study + Net + Clusters + Errors; }
};

// Byte offsets in this header: lead word 0, signature 4 to 16, word A 17, word B 21, segment count
// 25, path length 29, path text 33 to 51, mining-variable count 52, first name length 56; the
// damage cases in EachBrokenPartStopsTheOpen poke these offsets.
std::string HeaderPart(std::int32_t segments) {
    ByteWriter w;
    w.WriteInt32(0x01020304);  // lead word, carried
    w.WriteBytes("Visualization", 13);
    w.WriteInt32(77);  // word A
    w.WriteInt32(-5);  // word B
    // The reader takes the segment count from the cluster block rather than from here, and a save
    // writes that count back into the header.
    w.WriteInt32(segments);
    w.WriteCountedText("/data/customers.ydf", false);
    w.WriteInt32(3);
    w.WriteCountedText("Age", true);
    // A counted text written with true ends in a terminator, so an empty name is still read back
    // as "".
    w.WriteCountedText("", true);  // an empty name: just the terminator
    w.WriteCountedText("Spend", true);
    // One index follows for each mining name; they are read back into MiningIndexes in the same
    // order.
    for (std::int32_t index : {4, 7, 2})
        w.WriteInt32(index);
    return w.Buffer();
}

// The data file name set here becomes BaseStudy->DataFileName after a read, and the line count 45
// matches segment 0's record total in StudyPart.
std::string ProfilePart() {
    Profile p;
    p.CreateEntries(4);
    const char* names[] = {"Age", "Region", "Spend", "Cluster"};
    for (int i = 0; i < 4; ++i)
        p.SetName(i, names[i]);
    p.SetOriginalFileName("/data/customers.ydf");
    p.SetDataFileName("/data/customers.txt");
    p.SetProcessID(42);
    p.SetLineCount(45);
    ByteWriter w;
    p.WriteBinary(w);
    return w.Buffer();
}

// A ten-segment base study over three variables: segment 0 holds 45 records and segment n holds n,
// and only variable 1 (type 'C') carries category names.
std::string StudyPart() {
    VisStudy s(10, 3, 3);
    s.StudyWord0 = 3;
    s.StudyWord1 = 9;
    s.CategoricalType = 'C';
    const std::int32_t types[] = {'I', 'C', 'R'};
    for (int v = 0; v < 3; ++v) {
        s.Variables[std::size_t(v)].Type = types[v];
        s.Variables[std::size_t(v)].Name = std::string("v") + char('a' + v);
        s.Variables[std::size_t(v)].RangeHigh = 10.0 * (v + 1);
    }
    for (int seg = 0; seg < 10; ++seg) {
        VisStudy::Segment& g = s.Segments[std::size_t(seg)];
        g.SelectedTotals[0] = seg == 0 ? 45 : seg;
        g.SelectedTotals[2] = seg * 3;
        for (int v = 0; v < 3; ++v) {
            VisStudy::VarStats& st = g.Stats[std::size_t(v)];
            st.Selected = v != 1;
            st.Mean = seg * 0.5 + v;
            st.Sum = st.Mean * g.SelectedTotals[0];
            st.Min = -seg;
            st.Max = seg * 2.5;
            if (v == 1)
                st.CategoryNames = {"north", "south"};
            st.Groups[0].Counts[3] = seg;
            st.Carried[10] = 1.0 / (seg + 1);
        }
    }
    ByteWriter w;
    s.WriteBinary(w);
    return w.Buffer();
}

// The signature length word says 12, but 13 bytes follow, which include the terminator; the
// segment count therefore sits at offset 17, where the damage case writes 1000.
std::string ClusterPart() {
    ByteWriter w;
    w.WriteInt32(12);
    w.WriteBytes("DispClusters", 13);
    w.WriteInt32(3);
    for (int j = 0; j < 3; ++j) {
        w.WriteDouble(0.25 * j);
        w.WriteInt32(10 + j);
    }
    return w.Buffer();
}

// Length 14, then 14 signature bytes, then the file counter 5, the steps per point 100 and five
// error values, one per counted point.
std::string ErrorPart() {
    ByteWriter w;
    w.WriteInt32(14);
    w.WriteBytes("**ErrorFile**", 14);
    w.WriteInt32(5);
    w.WriteInt32(100);
    for (double v : {0.9, 0.5, 0.3, 0.2, 0.15})
        w.WriteDouble(v);
    return w.Buffer();
}

// Each of the nine cells of the 3 x 3 map is given segment 1, 2 or 3 in turn, so every segment
// number fits the three segments of the cluster block.
Parts MakeParts(std::int32_t headerSegments = 3) {
    std::vector<fixtures::Cell> cells = fixtures::SmoothCells(3, 3);
    for (std::size_t n = 0; n < cells.size(); ++n)
        cells[n].Gid = 1 + int(n) % 3;
    return {HeaderPart(headerSegments),      ProfilePart(), StudyPart(),
            fixtures::NetBlock(3, 3, cells), ClusterPart(), ErrorPart()};
}

// The complete saved bytes, check block included.
std::string SavedWhole(const VisFile& f) {
    ByteWriter w;
    f.WriteBytes(w);
    return w.Buffer();
}

// What is saved before the check block that ends every file written now (an older file has
// none and gains one).
std::string Saved(const VisFile& f) {
    const std::string whole = SavedWhole(f);
    EXPECT_GE(whole.size(), std::size_t(VIS_CHECK_SIZE));
    EXPECT_EQ(whole.substr(whole.size() - 8), VIS_CHECK_SIGNATURE);
    // Both the size check and the signature check run before the cut, so a save without a check
    // block fails here and does not just compare short.
    return whole.substr(0, whole.size() - VIS_CHECK_SIZE);
}

TEST(VisFile, ReadsEveryPartAndSavesTheSameBytes) {
    Sandbox box;
    RecordingMessages messages;
    const std::string bytes = MakeParts().Whole();
    VisFile f;
    ASSERT_EQ(f.ReadBytes(fixtures::Bytes(bytes), "map.bvf"), 0);
    EXPECT_TRUE(messages.Shown.empty());
    EXPECT_EQ(f.LeadWord, 0x01020304);
    EXPECT_EQ(f.MiningFilePath, "/data/customers.ydf");
    EXPECT_EQ(f.MiningNames, (std::vector<std::string>{"Age", "", "Spend"}));
    EXPECT_EQ(f.MiningIndexes, (std::vector<std::int32_t>{4, 7, 2}));
    EXPECT_EQ(f.TheProfile->GetProcessID(), 42);
    EXPECT_EQ(f.BaseStudy->SegCount(), 10);
    EXPECT_EQ(f.BaseStudy->DataFileName, "/data/customers.txt");
    ASSERT_NE(f.Kohonen, nullptr);
    EXPECT_EQ(f.Side, 3);
    EXPECT_EQ(f.SegmentCount, 3);
    EXPECT_EQ(f.Clusters->GetSegmentCount(), 3);
    EXPECT_EQ(f.Clusters->GetNames(), f.MiningNames);
    EXPECT_EQ(f.Errors->FileCounter, 5);
    EXPECT_EQ(f.Errors->StepsPerPoint, 100);
    // Reading also sizes the shared cluster colour table to the file's segment count.
    EXPECT_EQ(GetClusterColorCount(), 3);
    EXPECT_EQ(Saved(f), bytes);
}

// The header claims 9 segments while the cluster block holds 3; the read follows the block, and
// the save writes 3 into the header, so the expected bytes are rebuilt with HeaderPart(3).
TEST(VisFile, HeaderSegmentCountBecomesTheClusterBlocks) {
    Sandbox box;
    RecordingMessages messages;
    Parts parts = MakeParts(9);
    VisFile f;
    ASSERT_EQ(f.ReadBytes(fixtures::Bytes(parts.Whole()), "map.bvf"), 0);
    EXPECT_EQ(f.SegmentCount, 3);
    parts.Header = HeaderPart(3);
    EXPECT_EQ(Saved(f), parts.Whole());
}

TEST(VisFile, FileRoundTripAndAutoSegmentedSave) {
    Sandbox box;
    RecordingMessages messages;
    const std::string bytes = MakeParts().Whole();
    WriteFileText("map.bvf", bytes);
    VisFile f;
    ASSERT_EQ(f.Read("map.bvf"), 0);
    ASSERT_EQ(f.Write("copy.bvf"), 0);
    EXPECT_EQ(ReadFileText("copy.bvf"), SavedWhole(f));
    EXPECT_EQ(Saved(f), bytes);

    // Auto-segmenting into two segments changes the cells' segment numbers, which the next save
    // must carry; the re-read file is compared cell by cell against the one in memory.
    ASSERT_EQ(f.Clusters->AutoSegment(f.Kohonen, 2), 0);
    ASSERT_EQ(f.Write("copy.bvf"), 0);
    VisFile again;
    ASSERT_EQ(again.Read("copy.bvf"), 0);
    EXPECT_EQ(again.SegmentCount, 2);
    for (int n = 0; n < 9; ++n) {
        EXPECT_EQ(again.Kohonen->GetNeuron(n)->GetGID(), f.Kohonen->GetNeuron(n)->GetGID());
    }
    EXPECT_EQ(SavedWhole(again), ReadFileText("copy.bvf"));
    // A path inside a missing directory cannot be written, and Write returns -1.
    EXPECT_EQ(f.Write(box.Work().File("no/such/dir/x.bvf")), -1);
}

// With segment numbers 1 to 5 in turn, cells 0 to 8 get 1,2,3,4,5,1,2,3,4; cells 3, 4 and 8 exceed
// the count 3 and are set to 0, and this is logged once with the first offender but never shown to
// the user.
TEST(VisFile, SegmentNumbersAboveTheCountAreRepaired) {
    Sandbox box;
    RecordingMessages messages;
    Parts parts = MakeParts();
    std::vector<fixtures::Cell> cells = fixtures::SmoothCells(3, 3);
    for (std::size_t n = 0; n < cells.size(); ++n)
        cells[n].Gid = 1 + int(n) % 5;  // cells 3, 4 and 8 name segments 4 and 5 of 3
    parts.Net = fixtures::NetBlock(3, 3, cells);
    VisFile f;
    ASSERT_EQ(f.ReadBytes(fixtures::Bytes(parts.Whole()), "map.bvf"), 0);
    std::vector<int> gids;
    for (int n = 0; n < 9; ++n)
        gids.push_back(f.Kohonen->GetNeuron(n)->GetGID());
    EXPECT_EQ(gids, (std::vector<int>{1, 2, 3, 0, 0, 1, 2, 3, 0}));
    EXPECT_EQ(box.LogText(),
              "VisFile::Read() - 3 cells had a segment number above the segment count 3 (first: "
              "cell 3, segment 4); they are left without a segment\n");
    EXPECT_TRUE(messages.Shown.empty());
}

// "Manual Segment", then "Save" before any click: the file opens again and redisplays with
// every cell in segment 2, as the viewer will call the library.
TEST(VisFile, SavedRightAfterManualSegmentOpensAndRedisplays) {
    Sandbox box;
    RecordingMessages messages;
    WriteFileText("map.bvf", MakeParts().Whole());
    VisFile f;
    ASSERT_EQ(f.Read("map.bvf"), 0);
    // Manual segmenting is started but no cell is clicked before the save, so the written file
    // holds the layout that ManualSegInit gives.
    f.Clusters->ManualSegInit();
    ASSERT_EQ(ClusterStudy::Build(f)->SegCount(), 3);
    ASSERT_EQ(f.Write("manual.bvf"), 0);

    VisFile again;
    ASSERT_EQ(again.Read("manual.bvf"), 0);
    EXPECT_EQ(again.SegmentCount, 2);
    EXPECT_EQ(again.Clusters->GetSegmentCount(), 2);
    const std::unique_ptr<VisStudy> study = ClusterStudy::Build(again);
    ASSERT_EQ(study->SegCount(), 3);
    EXPECT_EQ(study->Segments[0].SelectedTotals[0], 45);
    // Sorted largest first: segment 2 holds every record, segment 1 none.
    EXPECT_EQ(study->Segments[1].Id, 2);
    EXPECT_EQ(study->Segments[1].SelectedTotals[0], 45);
    EXPECT_EQ(study->Segments[2].SelectedTotals[0], 0);
    EXPECT_EQ(box.LogText().find("VisFile::Read()"), std::string::npos);
    EXPECT_TRUE(messages.Shown.empty());
}

// Overwrites four bytes at the given offset with v in host byte order; the offset plus 4 must lie
// within b.
void Put32(std::string& b, std::size_t at, std::int32_t v) {
    std::memcpy(&b[at], &v, 4);
}

TEST(VisFile, EachBrokenPartStopsTheOpen) {
    struct Case {
        const char* What;
        std::function<void(Parts&)> Break;
    };
    const Case cases[] = {
        {"file signature", [](Parts& p) { p.Header[10] = 'X'; }},
        {"cut in the signature", [](Parts& p) { p.Header.resize(12); }},
        {"path longer than its buffer", [](Parts& p) { Put32(p.Header, 29, 501); }},
        {"negative path length", [](Parts& p) { Put32(p.Header, 29, -1); }},
        {"mining-variable count above 50", [](Parts& p) { Put32(p.Header, 52, 51); }},
        {"negative mining-variable count", [](Parts& p) { Put32(p.Header, 52, -1); }},
        {"mining name longer than its buffer", [](Parts& p) { Put32(p.Header, 56, 51); }},
        {"profile version", [](Parts& p) { Put32(p.Profile, 0, 2); }},
        {"study signature", [](Parts& p) { p.Study[5] = 'v'; }},
        {"layer that cannot load", [](Parts& p) { Put32(p.Net, 31, 25); }},
        {"no Kohonen layer", [](Parts& p) { p.Net.replace(p.Net.find("Kohonen"), 7, "Kohonem"); }},
        {"map side beyond the cells",
         [](Parts& p) { p.Net = fixtures::NetBlock(4, 3, fixtures::SmoothCells(3, 3)); }},
        {"cluster count beyond the file", [](Parts& p) { Put32(p.Clusters, 17, 1000); }},
        // Blocks whose damage the format calls fatal: a read error all the same.
        {"network signature length", [](Parts& p) { Put32(p.Net, 0, 99); }},
        {"network signature", [](Parts& p) { p.Net[6] ^= 0x20; }},
        {"cluster signature length", [](Parts& p) { Put32(p.Clusters, 0, 99); }},
        {"profile name length", [](Parts& p) { Put32(p.Profile, 4, 600); }},
        {"file ends in the cluster block", [](Parts& p) { p.Clusters.clear(), p.Errors.clear(); }},
    };
    for (const Case& c : cases) {
        Sandbox box;
        RecordingMessages messages;
        Parts parts = MakeParts();
        c.Break(parts);
        VisFile f;
        // A good file is read first so that the checks after the failing read show that a failure
        // also clears the earlier contents.
        ASSERT_EQ(f.ReadBytes(fixtures::Bytes(MakeParts().Whole()), "old.bvf"), 0);
        // Every case must fail in the same way: -1, one message, and no profile, clusters or
        // mining names left behind.
        EXPECT_EQ(f.ReadBytes(fixtures::Bytes(parts.Whole()), "bad.bvf"), -1) << c.What;
        ASSERT_EQ(messages.Shown.size(), 1u) << c.What;
        EXPECT_EQ(messages.Shown[0],
                  (std::pair<std::string, std::string>("Error opening file: bad.bvf", "Note:")))
            << c.What;
        EXPECT_EQ(f.TheProfile, nullptr) << c.What;
        EXPECT_EQ(f.Clusters, nullptr) << c.What;
        EXPECT_TRUE(f.MiningNames.empty()) << c.What;
    }
}

TEST(VisFile, MissingFileIsReported) {
    Sandbox box;
    RecordingMessages messages;
    VisFile f;
    EXPECT_EQ(f.Read("absent.bvf"), -1);
    EXPECT_EQ(messages.Shown.at(0).first, "Error opening file: absent.bvf");
}

TEST(VisFile, BrokenErrorHistoryIsLoggedAndLeftEmpty) {
    Sandbox box;
    RecordingMessages messages;
    Parts parts = MakeParts();
    // Byte 6 lies inside the error-history signature, after its 4-byte length; this block's damage
    // is only logged, and the read still succeeds.
    parts.Errors[6] = '#';
    VisFile f;
    ASSERT_EQ(f.ReadBytes(fixtures::Bytes(parts.Whole()), "map.bvf"), 0);
    EXPECT_TRUE(messages.Shown.empty());
    EXPECT_EQ(f.Errors->FileCounter, 0);
    EXPECT_EQ(f.Errors->StorageSize, 5000);
    EXPECT_NE(box.LogText().find("VisMain, OpenFile - Error return on reading error file\n"),
              std::string::npos);
    // Saved, the history is empty: no points, one step per point.
    const std::string saved = Saved(f);
    // 26 bytes = length word 4 + signature 14 + counter 0 (4) + steps per point 1 (4), the form an
    // empty history is saved in.
    EXPECT_EQ(saved.substr(saved.size() - 26),
              std::string("\x0e\0\0\0**ErrorFile**\0\0\0\0\0\x01\0\0\0", 26));
}

// A file written now ends in its map's identity and a check of every byte before it: a flipped
// byte anywhere is a read error, and the identity comes back as written.
TEST(VisFile, TheCheckBlockCatchesEveryFlippedByte) {
    Sandbox box;
    RecordingMessages messages;
    VisFile f;
    ASSERT_EQ(f.ReadBytes(fixtures::Bytes(MakeParts().Whole()), "map.bvf"), 0);
    // The file built by MakeParts has no check block, so it carries no map identity.
    EXPECT_EQ(f.MapId, "");
    f.MapId = "0123456789abcdef";
    const std::string whole = SavedWhole(f);
    VisFile again;
    ASSERT_EQ(again.ReadBytes(fixtures::Bytes(whole), "map.bvf"), 0);
    EXPECT_EQ(again.MapId, "0123456789abcdef");
    EXPECT_EQ(SavedWhole(again), whole);
    // Every seventh byte is flipped, including bytes inside the check block itself, and each copy
    // must fail with exactly one shown message; the messages are cleared before each read.
    for (std::size_t at = 0; at < whole.size(); at += 7) {
        std::string broken = whole;
        broken[at] = char(broken[at] ^ 0x10);
        messages.Shown.clear();
        EXPECT_EQ(again.ReadBytes(fixtures::Bytes(broken), "map.bvf"), -1) << at;
        EXPECT_EQ(messages.Shown.size(), 1u) << at;
    }
}

}  // namespace
