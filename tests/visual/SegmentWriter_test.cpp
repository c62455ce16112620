/*
 * Tests SegmentWriter::Write, which copies the records of one map segment from a mining file into
 * a text file, either as blank-padded columns or as CSV. Each test writes a four-column mining
 * file, loads a 2 x 2 map whose cells alternate between segments 1 and 2, writes one segment, and
 * compares the returned Result and the file's text. The cases cover the two layouts, a segment
 * with no cells, records whose cell cannot be placed, and a cancel from the progress callback.
 */
#include "classlib/visual/SegmentWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "classlib/base/Options.h"
#include "classlib/kohonen/Layer.h"
#include "classlib/kohonen/Network.h"
#include "classlib/mining/BdfFile.h"
#include "classlib/mining/BdfWriter.h"
#include "classlib/mining/Profile.h"
#include "tests/support/TestSupport.h"
#include "tests/visual/VisualFixtures.h"

namespace {

// Cell goes into the Cluster column, and LineStatus is passed to BeginRecord.
struct Record {
    int Age;
    std::string Name;
    double Spend;
    int Cell;  // the Cluster column
    char LineStatus = ' ';
};

// A mining file of Age ('I'), Name ('C', 12) and Spend ('R') with the records' cells.
void WriteMiningFile(const std::string& path, const std::vector<Record>& records) {
    // The profile names and types the four columns; LayOutRecord runs only once the types and
    // Name's length of 12 are set, and that length matches the width PutChar writes.
    Profile p;
    p.CreateEntries(4);
    const char* names[] = {"Age", "Name", "Spend", "Cluster"};
    const int types[] = {'I', 'C', 'R', 'I'};
    for (int i = 0; i < 4; ++i) {
        p.SetName(i, names[i]);
        p.SetType(i, types[i]);
    }
    p.SetLength(1, 12);
    BdfWriter::LayOutRecord(p);
    BdfWriter w;
    ASSERT_EQ(w.Create(path), 0);
    for (const Record& r : records) {
        w.BeginRecord(r.LineStatus);
        w.PutInt(r.Age, 'G');
        w.PutChar(r.Name, 12, 'G');
        w.PutReal(r.Spend, 'G');
        w.PutInt(r.Cell, 'G');
        ASSERT_EQ(w.EndRecord(), 0);
    }
    // The line count is set after every record is written and before Finish.
    p.SetLineCount(static_cast<int>(records.size()));
    ASSERT_EQ(w.Finish(Options(), p), 0);
}

// A 2 x 2 map: cells 0 and 2 in segment 1, cells 1 and 3 in segment 2.
std::unique_ptr<Network> TwoSegmentMap() {
    // Gid = 1 + n % 2 puts cells 0 and 2 in segment 1 and cells 1 and 3 in segment 2.
    std::vector<fixtures::Cell> cells = fixtures::SmoothCells(2, 1);
    for (std::size_t n = 0; n < cells.size(); ++n)
        cells[n].Gid = 1 + int(n) % 2;
    return fixtures::LoadNet(fixtures::NetBlock(2, 1, cells));
}

struct Written {
    SegmentWriter::Result Result;
    std::string Text;
};

// Each call rewrites both m.ydf and segment.txt, so several calls in one test do not affect each
// other.
Written WriteSegment(const std::vector<Record>& records, int segment, SegmentWriter::Layout layout,
                     Progress* progress = nullptr) {
    WriteMiningFile("m.ydf", records);
    const std::unique_ptr<Network> net = TwoSegmentMap();
    BdfFile file("m.ydf");
    EXPECT_EQ(file.Initialize(), 0);
    std::FILE* out = std::fopen("segment.txt", "w");
    Written w;
    // 4 is the number of cells in the 2 x 2 map.
    w.Result =
        SegmentWriter::Write(file, *net->FindLayer("Kohonen"), 4, segment, layout, out, progress);
    std::fclose(out);
    w.Text = ReadFileText("segment.txt");
    return w;
}

const std::vector<Record> PEOPLE = {
    {34, "Ann", 12.5, 0},
    {51, "Bo, Jr", 3.25, 1},
    {27, " lead", 0.1, 2},
    {60, "Gone", 1.0, 0, 'D'},  // deleted: never written
};

// Segment 1 holds Ann (cell 0) and " lead" (cell 2); the deleted record in cell 0 is left out, so
// 2 are written. In columns Spend has eight decimals, and CSV trims trailing zeros.
TEST(SegmentWriter, ColumnsAndCsvOfOneSegment) {
    Sandbox box;
    const Written columns = WriteSegment(PEOPLE, 1, SegmentWriter::Layout::Columns);
    EXPECT_EQ(columns.Result.Status, SegmentWriter::Outcome::Written);
    EXPECT_EQ(columns.Result.Written, 2);
    EXPECT_EQ(columns.Text,
              "Age Name Spend \n"
              "        34                 Ann         12.50000000\n"
              "        27                lead          0.10000000\n");
    const Written csv = WriteSegment(PEOPLE, 2, SegmentWriter::Layout::Csv);
    EXPECT_EQ(csv.Result.Written, 1);
    // The comma in "Bo, Jr" makes CSV quote the field.
    EXPECT_EQ(csv.Text, "Age,Name,Spend\n51,\"Bo, Jr\",3.25\n");
    EXPECT_EQ(WriteSegment(PEOPLE, 1, SegmentWriter::Layout::Csv).Text,
              "Age,Name,Spend\n34,Ann,12.5\n27,\" lead\",0.1\n");
    // No cell belongs to segment 3, so only the header is written.
    const Written none = WriteSegment(PEOPLE, 3, SegmentWriter::Layout::Columns);
    EXPECT_EQ(none.Result.Written, 0);
    EXPECT_EQ(none.Text, "Age Name Spend \n");
}

TEST(SegmentWriter, StopsAtARecordItCannotPlace) {
    struct Case {
        const char* What;
        int Cell;
        SegmentWriter::Outcome Status;
        const char* Log;
    };
    const Case cases[] = {
        {"not processed", -1, SegmentWriter::Outcome::NotProcessed, ""},
        {"outside the map", 4, SegmentWriter::Outcome::OutsideMap,
         "VisMain:SaveSegmentComplete() - Null NeuronPtr. ClusterID: 4\n"},
    };
    for (const Case& c : cases) {
        Sandbox box;
        std::vector<Record> records = PEOPLE;
        // The odd record goes second, so Ann is written before the writer stops, which gives
        // Written 1. Cell -1 stops with no log line, and cell 4 lies past the four cells and is
        // logged.
        records.insert(records.begin() + 1, {40, "Odd", 2.0, c.Cell});
        const Written w = WriteSegment(records, 1, SegmentWriter::Layout::Columns);
        EXPECT_EQ(w.Result.Status, c.Status) << c.What;
        EXPECT_EQ(w.Result.ClusterId, c.Cell) << c.What;
        EXPECT_EQ(w.Result.Written, 1) << c.What;
        EXPECT_EQ(box.LogText(), c.Log) << c.What;
    }
}

TEST(SegmentWriter, CancelStopsTheRecords) {
    Sandbox box;
    std::vector<Record> records(1500, Record{30, "Same", 1.0, 0});
    RecordingProgress progress;
    // Cancelling at the count for record 1000 leaves 999 records written.
    progress.CancelAfter = 3;  // title, label, then the count at record 1000
    const Written w = WriteSegment(records, 1, SegmentWriter::Layout::Columns, &progress);
    EXPECT_EQ(w.Result.Status, SegmentWriter::Outcome::Cancelled);
    EXPECT_EQ(w.Result.Written, 999);
    EXPECT_EQ(progress.Events.front(),
              (std::pair<std::string, std::string>("title", "Writing segment 1")));
}

}  // namespace
