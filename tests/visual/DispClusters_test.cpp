/*
 * Checks the display that segments a loaded Kohonen map. It covers automatic segmentation by
 * centroids, manual segmentation by a radius around a clicked cell, the stored centroid block, and
 * screen geometry and titles. The Map fixture loads a network, builds a base study, and hands both
 * to a DispClusters before any test call. A recording view, a command target and callbacks capture
 * what the display paints, posts and reports. Centroids, their count and the seed list are read
 * through static members rather than from an instance, and fatal conditions are checked as process
 * exits together with their log lines.
 */
#include "classlib/visual/DispClusters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "classlib/base/ByteReader.h"
#include "classlib/base/ColorTables.h"
#include "classlib/base/CommandTarget.h"
#include "classlib/base/JobRunner.h"
#include "classlib/base/Progress.h"
#include "classlib/kohonen/Layer.h"
#include "classlib/kohonen/Network.h"
#include "classlib/kohonen/NeuronKohonen.h"
#include "classlib/visual/SegmentationJob.h"
#include "classlib/visual/VisStudy.h"
#include "tests/support/TestSupport.h"
#include "tests/visual/VisualFixtures.h"

namespace {

// Keeps every view call in order, so tests can check which shows, raises, repaints, titles and
// painted cells the display asked for.
class RecordingView : public ClusterView {
  public:
    void Show(int flag) override { Shown.push_back(flag); }
    void BringToTop() override { ++Raised; }
    void Repaint() override { ++Repaints; }
    void SetTitle(const std::string& title) override { Titles.push_back(title); }
    void PaintCell(int cell, int slot) override { Painted.emplace_back(cell, slot); }
    std::vector<int> Shown;
    int Raised = 0;
    int Repaints = 0;
    std::vector<std::string> Titles;
    std::vector<std::pair<int, int>> Painted;
};

// A loaded map with its base study (cell n holds n % 5 + 1 records) and segmentation.
struct Map {
    // The display receives raw pointers to the study and the layer, both owned by this Map. The
    // display is sized by the map side and the input count.
    Map(int side, const std::vector<fixtures::Cell>& cells, int inputs) {
        Net = fixtures::LoadNet(fixtures::NetBlock(side, inputs, cells));
        Kohonen = Net->FindLayer("Kohonen");
        Study = fixtures::BaseStudy(side * side, inputs, [](int n) { return n % 5 + 1; });
        Clusters = std::make_unique<DispClusters>(side, inputs);
        Clusters->SetBaseStudy(Study.get());
        Clusters->SetLayer(Kohonen);
    }
    std::unique_ptr<Network> Net;
    Layer* Kohonen = nullptr;
    std::unique_ptr<VisStudy> Study;
    std::unique_ptr<DispClusters> Clusters;
};

// One input per cell, weights given: distances are exact differences.
std::vector<fixtures::Cell> LineCells(const std::vector<double>& weights) {
    std::vector<fixtures::Cell> cells;
    for (double w : weights)
        cells.push_back({1, 0, {w}});
    return cells;
}

// Writes a centroid block: the signature length 12, the 13 bytes of "DispClusters" including its
// terminating zero, the centroid count, and then one error double and one int32 weight for each
// centroid. The count lands at byte 4 + 13 = 17, which the broken-block cases overwrite.
std::string ClusterBlock(const std::vector<std::pair<double, std::int32_t>>& centroids) {
    ByteWriter w;
    w.WriteInt32(12);
    w.WriteBytes("DispClusters", 13);
    w.WriteInt32(static_cast<std::int32_t>(centroids.size()));
    for (auto [error, weight] : centroids) {
        w.WriteDouble(error);
        w.WriteInt32(weight);
    }
    return w.Buffer();
}

// After auto segmentation, every cell must sit in the segment of its strictly nearest centroid,
// with ties going to the lower index. The loop recomputes that centroid from the distances and
// compares it with the screen slot, the cell's group id (slot + 1), and the group of the matching
// study segment.
TEST(DispClusters, AutoSegmentAssignsEveryCellToItsNearestCentroid) {
    Sandbox box;
    Map m(10, fixtures::SmoothCells(10, 6), 6);
    RecordingView view;
    m.Clusters->SetView(&view);
    ASSERT_EQ(m.Clusters->AutoSegment(m.Kohonen, 4), 0);

    ASSERT_EQ(DispClusters::CentroidCount(), 4);
    EXPECT_EQ(m.Clusters->GetSegmentCount(), 4);
    EXPECT_FALSE(m.Clusters->IsManual());
    const std::vector<int> screen = m.Clusters->ScreenSnapshot();
    int markers = 0;
    std::vector<std::int64_t> memberWeight(4, 0);
    for (int n = 0; n < 100; ++n) {
        const Neuron* cell = m.Kohonen->GetNeuron(n);
        // Naive check of the final assignment: strictly nearest, ties to the lower index.
        int nearest = -1;
        // Because the search starts from the layer's distance limit, a cell at or beyond that
        // limit from every centroid would keep nearest at -1.
        double best = m.Kohonen->GetDistanceLimit();
        for (int j = 0; j < 4; ++j) {
            const double d = m.Clusters->GetEuclideanDistance(j, n);
            if (d < best) {
                best = d;
                nearest = j;
            }
        }
        EXPECT_EQ(screen[std::size_t(n)], nearest) << n;
        EXPECT_EQ(cell->GetGID(), nearest + 1) << n;
        EXPECT_EQ(m.Study->Segments[std::size_t(n) + 1].Group, nearest + 1) << n;
        // One marker per centroid is expected in total. Each centroid's MemberWeight must equal
        // the neighbourhood counts summed over its cells.
        markers += cell->GetMarker();
        memberWeight[std::size_t(nearest)] +=
            dynamic_cast<const NeuronKohonen*>(cell)->GetNeighborhoodCount();
    }
    EXPECT_EQ(markers, 4);
    const std::vector<Centroid> centroids = DispClusters::Centroids();
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ(centroids[std::size_t(j)].MemberWeight, memberWeight[std::size_t(j)]);
    // Every record is covered, so the total equals segment 0's total and coverage is 100.
    EXPECT_EQ(m.Clusters->GetTotalCount(), m.Study->Segments[0].SelectedTotals[0]);
    EXPECT_EQ(m.Clusters->GetCoverage(), 100.0);
    // After 30 restarts of a 10 x 10 map and 4 segments the seeds are the last ones.
    const CenterListArray list = DispClusters::CenterList();
    EXPECT_EQ(std::vector<int>(list.begin(), list.begin() + 4), (std::vector<int>{24, 49, 74, 99}));
    EXPECT_EQ(view.Shown, std::vector<int>{1});
    EXPECT_EQ(view.Raised, 1);
    EXPECT_GE(view.Repaints, 1);
    // The only log line expected reports DeleteCentroids being called with no centroids to delete.
    EXPECT_EQ(box.LogText(), "DispClusters::DeleteCentroids() - called with NULL Centroids\n");
}

// A request for more segments than the map has cells is cut to the cell count, 12 to 9 for a 3 x 3
// map, with a log line. A null layer is refused with -1 and keeps the centroids of the earlier
// run.
TEST(DispClusters, SegmentCountsOutsideTheMap) {
    Sandbox box;
    Map m(3, fixtures::SmoothCells(3, 2), 2);
    ASSERT_EQ(m.Clusters->AutoSegment(m.Kohonen, 12), 0);
    EXPECT_EQ(m.Clusters->GetSegmentCount(), 9);
    EXPECT_EQ(DispClusters::CentroidCount(), 9);
    EXPECT_NE(
        box.LogText().find("DispClusters::KMeansProcessing() - Adjusting segments from  12 to 9\n"),
        std::string::npos);
    EXPECT_EQ(m.Clusters->AutoSegment(nullptr, 4), -1);
    EXPECT_NE(box.LogText().find("DispClusters::KMeansProcessing() - Null view layer\n"),
              std::string::npos);
    EXPECT_EQ(DispClusters::CentroidCount(), 9);
}

// A 45 x 45 map has 2025 cells, yet a request above 2000 is refused before anything changes. The
// screen stays as it was and no centroids exist.
TEST(DispClusters, RequestAboveTheSeedListIsRefused) {
    Sandbox box;
    Map m(45, fixtures::SmoothCells(45, 1), 1);
    const std::vector<int> before = m.Clusters->ScreenSnapshot();
    EXPECT_EQ(m.Clusters->AutoSegment(m.Kohonen, 2001), -1);
    EXPECT_EQ(m.Clusters->ScreenSnapshot(), before);
    EXPECT_EQ(DispClusters::CentroidCount(), 0);
    EXPECT_EQ(box.LogText(),
              "DispClusters::KMeansProcessing() - Requested count 2001 is above 2000, refused\n");
}

// A request for one segment ends the process with code 1 after two log lines, which are matched
// exactly as written.
TEST(DispClustersDeathTest, OneSegmentEndsTheProcessAfterTwoLines) {
    Sandbox box;
    Map m(4, fixtures::SmoothCells(4, 2), 2);
    EXPECT_EXIT(m.Clusters->AutoSegment(m.Kohonen, 1), testing::ExitedWithCode(1), "");
    EXPECT_NE(box.LogText().find("DispClusters::KMeansProcessing - CentroidCount <= 1/n"
                                 "DispClusters::KMeansProcessing RequestedSegmentCount: 1\n"),
              std::string::npos);
}

// The progress is set to cancel after its third update, so AutoSegment returns 1. It leaves no
// centroids, no assigned slots and no group ids.
TEST(DispClusters, CancelledSegmentationChangesNothing) {
    Sandbox box;
    Map m(6, fixtures::SmoothCells(6, 3), 3);
    RecordingView view;
    m.Clusters->SetView(&view);
    RecordingProgress progress;
    progress.CancelAfter = 3;
    EXPECT_EQ(m.Clusters->AutoSegment(m.Kohonen, 3, &progress), 1);
    EXPECT_EQ(DispClusters::CentroidCount(), 0);
    for (int slot : m.Clusters->ScreenSnapshot())
        EXPECT_EQ(slot, -1);
    EXPECT_EQ(m.Kohonen->GetNeuron(5)->GetGID(), 0);
}

// Collects posted commands so the test can check the single completion command sent by the job.
class RecordingTarget : public CommandTarget {
  public:
    void PostCommand(int command, long parameter) override {
        Posted.emplace_back(command, parameter);
    }
    std::vector<std::pair<int, long>> Posted;
};

// Holds the job at its first restart until the test lets it go.
class GateProgress : public Progress {
  public:
    int SetTitle(const std::string&) override { return 0; }
    int SetItemLabel(const std::string&) override { return 0; }
    // The first item text signals AtGate and then blocks until Open is set, which holds the worker
    // at a known point. Later calls return at once.
    int SetItemText(const std::string&) override {
        if (!Reached) {
            Reached = true;
            AtGate.set_value();
            Open.get_future().wait();
        }
        return 0;
    }
    void MakeVisible(int) override {}
    bool Reached = false;
    std::promise<void> AtGate, Open;
};

// Start runs segmentation on the runner's worker and refuses a second request while the first is
// running. When it finishes, the job posts COMMAND_SEGMENT_DONE once with parameter 0, leaving 5
// segments and 5 cluster colours.
TEST(DispClusters, SegmentationJobOnAWorkerPostsItsCommand) {
    Sandbox box;
    Map m(8, fixtures::SmoothCells(8, 4), 4);
    RecordingTarget target;
    GateProgress gate;
    JobRunner runner;
    std::vector<std::vector<int>> seen;
    ASSERT_TRUE(SegmentationJob::Start(runner, *m.Clusters, m.Kohonen, 5, &gate, &target));
    // Waiting for the gate makes sure the first job is running when the second Start is tried.
    gate.AtGate.get_future().wait();
    // A second request while the first runs would share the one set of centroids.
    EXPECT_FALSE(SegmentationJob::Start(runner, *m.Clusters, m.Kohonen, 3, nullptr, &target));
    EXPECT_NE(box.LogText().find("SegmentationJob::Start() - A job is running, segmentation "
                                 "refused\n"),
              std::string::npos);
    gate.Open.set_value();
    // The window side reads whole snapshots while the worker writes: each is either the old
    // screen or a complete assignment.
    for (int i = 0; i < 200; ++i)
        seen.push_back(m.Clusters->ScreenSnapshot());
    // Wait joins the worker before the snapshots are judged and the posted commands counted.
    runner.Wait();
    for (const std::vector<int>& s : seen) {
        const bool old = std::all_of(s.begin(), s.end(), [](int v) { return v == -1; });
        const bool done = std::all_of(s.begin(), s.end(), [](int v) { return v >= 0 && v < 5; });
        EXPECT_TRUE(old || done);
    }
    ASSERT_EQ(target.Posted.size(), 1u);
    EXPECT_EQ(target.Posted[0], (std::pair<int, long>(COMMAND_SEGMENT_DONE, 0)));
    EXPECT_EQ(m.Clusters->GetSegmentCount(), 5);
    EXPECT_EQ(GetClusterColorCount(), 5);
}

// ManualSegInit replaces the automatic result with two segments and puts every cell in group 2,
// which is screen slot 1.
TEST(DispClusters, ManualStartPutsEveryCellInSegmentTwo) {
    Sandbox box;
    Map m(5, fixtures::SmoothCells(5, 3), 3);
    ASSERT_EQ(m.Clusters->AutoSegment(m.Kohonen, 4), 0);
    m.Clusters->ManualSegInit();
    EXPECT_EQ(m.Clusters->GetSegmentCount(), 2);
    EXPECT_EQ(DispClusters::CentroidCount(), 2);
    for (int n = 0; n < 25; ++n)
        EXPECT_EQ(m.Kohonen->GetNeuron(n)->GetGID(), 2) << n;
    EXPECT_EQ(m.Clusters->ScreenSnapshot(), std::vector<int>(25, 1));
}

// Before ManualSegInit, keys and clicks change nothing: no callback, no centre, the initial
// radius, and the same screen and centroid values. After it, one click and one Key Down each fire
// the callback once. The click sets the centre, and Key Down lowers the radius to 0.3.
TEST(DispClusters, KeysAndMapClicksActOnlyInManualMode) {
    Sandbox box;
    Map m(5, fixtures::SmoothCells(5, 3), 3);
    int changes = 0;
    m.Clusters->SetChangeCallback([&] { ++changes; });
    ASSERT_EQ(m.Clusters->AutoSegment(m.Kohonen, 3), 0);
    const std::vector<Centroid> before = DispClusters::Centroids();
    const std::vector<int> screen = m.Clusters->ScreenSnapshot();
    m.Clusters->KeyUp();
    m.Clusters->KeyDown();
    m.Clusters->KeyDown();
    m.Clusters->ClickCell(7);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(m.Clusters->GetLastCenter(), -1);
    EXPECT_EQ(m.Clusters->GetRadius(), DispClusters::INITIAL_RADIUS);
    EXPECT_EQ(m.Clusters->ScreenSnapshot(), screen);
    const std::vector<Centroid> after = DispClusters::Centroids();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t j = 0; j < after.size(); ++j)
        EXPECT_EQ(after[j].Values, before[j].Values) << j;

    m.Clusters->ManualSegInit();
    m.Clusters->ClickCell(7);
    m.Clusters->KeyDown();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(m.Clusters->GetLastCenter(), 7);
    EXPECT_NEAR(m.Clusters->GetRadius(), 0.3, 1e-12);
}

TEST(DispClusters, ManualRadiusSteps) {
    Sandbox box;
    Map m(4, fixtures::SmoothCells(4, 3), 3);
    RecordingView view;
    m.Clusters->SetView(&view);
    int changes = 0;
    m.Clusters->SetChangeCallback([&] { ++changes; });
    m.Clusters->ManualSegInit();
    EXPECT_EQ(m.Clusters->GetSegmentCount(), 2);
    EXPECT_EQ(DispClusters::CentroidCount(), 2);
    m.Clusters->NewMatch(0.0, 5);
    EXPECT_EQ(m.Clusters->GetLastCenter(), 5);
    EXPECT_EQ(DispClusters::CenterList()[0], 5);
    const double expected[] = {0.3, 0.2, 0.1, 0.05, 0.05};
    for (double r : expected) {
        m.Clusters->KeyDown();
        EXPECT_NEAR(m.Clusters->GetRadius(), r, 1e-12);
    }
    m.Clusters->KeyUp();
    EXPECT_NEAR(m.Clusters->GetRadius(), 0.15, 1e-12);
    EXPECT_EQ(changes, 7);
    // Only the centre cell passed to NewMatch is marked, not its neighbours.
    EXPECT_EQ(m.Kohonen->GetNeuron(5)->GetMarker(), 1);
    EXPECT_EQ(m.Kohonen->GetNeuron(4)->GetMarker(), 0);
    // A radius beyond the largest distance of the map is held at it.
    m.Clusters->NewMatch(10.0, 5);
    EXPECT_EQ(m.Clusters->GetRadius(), m.Kohonen->GetDistanceLimit());
}

TEST(DispClusters, RegionIsStrictlyInsideTheRadius) {
    Sandbox box;
    // Distances from cell 0: 0, 0.5, 0.25, 0.75, all exact.
    Map m(2, LineCells({0.0, 0.5, 0.25, 0.75}), 1);
    RecordingView view;
    m.Clusters->SetView(&view);
    m.Clusters->ManualSegInit();
    m.Clusters->NewMatch(0.1, 0);  // 0.4 + 0.1 is exactly 0.5
    ASSERT_EQ(m.Clusters->GetRadius(), 0.5);
    ASSERT_EQ(m.Clusters->GetEuclideanDistance(0, 1), 0.5);
    // A cell joins segment 1 only when its distance is strictly below 0.5, so cell 1 at exactly
    // 0.5 stays in segment 2.
    std::vector<int> gids, slots = m.Clusters->ScreenSnapshot();
    for (int n = 0; n < 4; ++n)
        gids.push_back(m.Kohonen->GetNeuron(n)->GetGID());
    EXPECT_EQ(gids, (std::vector<int>{1, 2, 1, 2}));
    EXPECT_EQ(slots, (std::vector<int>{0, 1, 0, 1}));
    // Cells 0 and 2 hold 1 + 3 of the 1 + 2 + 3 + 4 records.
    EXPECT_EQ(view.Titles.back(), "Cells: 2, Samples: 4,  40.00 %");
    EXPECT_EQ(m.Clusters->GetTitle(), view.Titles.back());
}

// A block that has been read gives centroid counts and weights but no centroid values. NewMatch
// and ShowDivisions are therefore refused with one log line each and change neither the radius nor
// any group id.
TEST(DispClusters, OperationsNeedingCentroidValuesAreRefusedAfterReading) {
    Sandbox box;
    Map m(2, LineCells({0.0, 0.5, 0.25, 0.75}), 1);
    const std::string block = ClusterBlock({{1.5, 7}, {2.5, 9}});
    ByteReader r(fixtures::Bytes(block));
    ASSERT_EQ(m.Clusters->DeSerialize(r), 2);
    m.Clusters->NewMatch(0.1, 0);
    m.Clusters->KeyUp();  // not in manual mode: nothing, not even a log line
    EXPECT_EQ(m.Clusters->ShowDivisions(m.Kohonen), -1);
    EXPECT_EQ(m.Clusters->GetRadius(), DispClusters::INITIAL_RADIUS);
    EXPECT_EQ(m.Kohonen->GetNeuron(1)->GetGID(), 0);
    const std::string refused =
        "DispClusters::NewMatch() - Centroids have no values; segment the map first\n";
    EXPECT_EQ(
        box.LogText(),
        refused +
            "DispClusters::ShowDivisions() - Centroids have no values; segment the map first\n");
}

// Serialize writes back exactly the bytes it read. After manual segmentation it writes two
// centroids with zero error and weight. An empty block reads as 0 and clears the centroids.
TEST(DispClusters, ClusterBlockRoundTripAndManualSave) {
    Sandbox box;
    Map m(2, LineCells({0.0, 0.5, 0.25, 0.75}), 1);
    const std::string block = ClusterBlock({{1.5, 7}, {2.5, 9}, {0.0, 0}});
    ByteReader r(fixtures::Bytes(block));
    ASSERT_EQ(m.Clusters->DeSerialize(r), 3);
    EXPECT_EQ(m.Clusters->GetSegmentCount(), 3);
    ByteWriter w;
    m.Clusters->Serialize(w);
    EXPECT_EQ(w.Buffer(), block);
    // After manual segmentation the block holds two empty centroids.
    m.Clusters->ManualSegInit();
    m.Clusters->NewMatch(0.0, 0);
    ByteWriter manual;
    m.Clusters->Serialize(manual);
    EXPECT_EQ(manual.Buffer(), ClusterBlock({{0.0, 0}, {0.0, 0}}));

    const std::string empty = ClusterBlock({});
    ByteReader e(fixtures::Bytes(empty));
    EXPECT_EQ(m.Clusters->DeSerialize(e), 0);
    EXPECT_EQ(DispClusters::CentroidCount(), 0);
    EXPECT_TRUE(DispClusters::Centroids().empty());
}

// Overwrites four bytes at offset at with v in the machine's byte order, to break one field of a
// built block.
void Put32(std::string& b, std::size_t at, std::int32_t v) {
    std::memcpy(&b[at], &v, 4);
}

// Counts below zero or larger than the block's bytes can hold, and blocks cut short, each return
// -1 with one log line. A fresh Sandbox per case keeps each case's log separate.
TEST(DispClusters, BrokenClusterBlocksAreRefused) {
    const std::string good = ClusterBlock({{1.5, 7}, {2.5, 9}});
    struct Case {
        const char* What;
        std::function<void(std::string&)> Break;
        const char* Log;
    };
    const Case cases[] = {
        {"negative count", [](std::string& b) { Put32(b, 17, -2); },
         "DispClusters::DeSerialize() - Invalid segment count: -2\n"},
        {"count beyond the block", [](std::string& b) { Put32(b, 17, 3); },
         "DispClusters::DeSerialize() - Invalid segment count: 3\n"},
        {"cut in the signature", [](std::string& b) { b.resize(10); },
         "DispClusters::DeSerialize() - Block ends early\n"},
        {"empty", [](std::string& b) { b.clear(); },
         "DispClusters::DeSerialize() - Block ends early\n"},
    };
    for (const Case& c : cases) {
        Sandbox box;
        DispClusters clusters(2, 1);
        std::string bytes = good;
        c.Break(bytes);
        ByteReader r(fixtures::Bytes(bytes));
        EXPECT_EQ(clusters.DeSerialize(r), -1) << c.What;
        EXPECT_EQ(box.LogText(), c.Log) << c.What;
    }
}

// A signature length other than 12, or a changed letter in the signature, ends the process with
// code 1 after its own log line.
TEST(DispClustersDeathTest, WrongClusterSignatureEndsTheProcess) {
    std::string length = ClusterBlock({{1.5, 7}});
    Put32(length, 0, 13);
    std::string text = ClusterBlock({{1.5, 7}});
    text[4] = 'd';
    const std::pair<std::string, const char*> cases[] = {
        {length, "DispClusters::DeSerialize() - Signature Length Mismatch\n"},
        {text, "DispClusters::DeSerialize() - Signature Mismatch\n"},
    };
    for (const auto& [bytes, line] : cases) {
        Sandbox box;
        DispClusters clusters(2, 1);
        ByteReader r(fixtures::Bytes(bytes));
        EXPECT_EXIT(clusters.DeSerialize(r), testing::ExitedWithCode(1), "");
        EXPECT_EQ(box.LogText(), line);
    }
}

// Three names fit a 3-input map and a fourth is refused. In a 320 x 400 client area, a 10 x 10 map
// gets 28 x 38 cells starting at (20, 10), and cell 23 is row 2, column 3. x 300 equals 20 + 10 *
// 28, which is already past the last column.
TEST(DispClusters, GeometryTitlesAndSlots) {
    Sandbox box;
    std::vector<fixtures::Cell> cells = fixtures::SmoothCells(10, 3);
    cells[23].Weights = {0.1, 0.9, 0.5};
    cells[23].Gid = 4;
    Map m(10, cells, 3);
    for (const char* name : {"Age", "Income", "Spend"})
        ASSERT_EQ(m.Clusters->SetName(name), 0);
    EXPECT_EQ(m.Clusters->SetName("Extra"), -1);
    RecordingView view;
    m.Clusters->SetView(&view);

    m.Clusters->SetClientArea(0, 0, 320, 400);
    const DispClusters::MapLayout l = m.Clusters->GetLayout();
    EXPECT_EQ(l.CellWidth, 28);
    EXPECT_EQ(l.CellHeight, 38);
    EXPECT_EQ(l.Left, 20);
    EXPECT_EQ(l.Top, 10);
    EXPECT_EQ(m.Clusters->HitTest(20, 10), 0);
    EXPECT_EQ(m.Clusters->HitTest(20 + 3 * 28 + 5, 10 + 2 * 38), 23);
    EXPECT_EQ(m.Clusters->HitTest(19, 10), -1);
    EXPECT_EQ(m.Clusters->HitTest(300, 100), -1);  // on the right edge: column 10
    // A cell's rectangle starts one pixel inside its column's left edge and ends at the bottom of
    // its row: row 2 ends at 10 + 3 * 38.
    const DispClusters::CellRect rect = m.Clusters->GetCellRect(23);
    EXPECT_EQ(rect.Left, 20 + 3 * 28 + 1);
    EXPECT_EQ(rect.Bottom, 10 + 3 * 38);
    EXPECT_EQ(m.Clusters->MarkerInset(), 9);

    // Hovering titles the view with the cell's segment and names. Selecting a cell adds its row
    // and column and paints it with the highlight slot, and the repaint starts from cell 0, which
    // is unassigned.
    m.Clusters->MouseMove(20 + 3 * 28 + 5, 10 + 2 * 38 + 1);
    EXPECT_EQ(view.Titles.back(), "Segment # 4 - Income, Spend");
    m.Clusters->SetSelectedCell(23);
    EXPECT_EQ(view.Titles.back(), "Cell (2, 3), Segment # 4 - Income, Spend");
    EXPECT_EQ(view.Painted.back(), (std::pair<int, int>(23, DispClusters::SLOT_HIGHLIGHT)));
    EXPECT_EQ(view.Painted.front(), (std::pair<int, int>(0, DispClusters::SLOT_UNASSIGNED)));

    // With three cluster colours made, slot -1 maps to 0 and a slot past the colours maps to
    // 0xFFFFFF.
    CreateClusterColors(3);
    EXPECT_EQ(DispClusters::SlotColor(-1), 0u);
    EXPECT_EQ(DispClusters::SlotColor(1000), 0xFFFFFFu);
    EXPECT_EQ(DispClusters::SlotColor(0), 0xFF0000u);  // pure blue: blue in the third byte
}

}  // namespace

namespace {

// On a 2 x 2 map the cells are 140 x 190, so (170, 20) is cell 1 and (30, 210) is cell 2. Left and
// right clicks act only after ManualSegInit, and each one makes the clicked cell the centre.
TEST(DispClusters, ClicksInManualModeFollowTheMouse) {
    Sandbox box;
    Map m(2, LineCells({0.0, 0.5, 0.25, 0.75}), 1);
    m.Clusters->SetClientArea(0, 0, 320, 400);  // cells 140 x 190 from (20, 10)
    m.Clusters->LeftButtonDown(30, 20);         // not in manual mode: nothing
    EXPECT_EQ(m.Clusters->GetLastCenter(), -1);
    m.Clusters->ManualSegInit();
    m.Clusters->LeftButtonDown(170, 20);  // cell 1
    EXPECT_EQ(m.Clusters->GetLastCenter(), 1);
    m.Clusters->RightButtonDown(30, 210);  // cell 2; coverage is 0 in manual mode
    EXPECT_EQ(m.Clusters->GetLastCenter(), 2);
    std::vector<int> gids;
    for (int n = 0; n < 4; ++n)
        gids.push_back(m.Kohonen->GetNeuron(n)->GetGID());
    EXPECT_EQ(gids, (std::vector<int>{1, 1, 1, 2}));  // within 0.4 of 0.25 but 0.75
}

// Both conditions end the process with code 1. The first is a cell with one more weight than the
// map's inputs during segmentation, logged with both counts. The second is a cell selected on a
// display that has no map yet.
TEST(DispClustersDeathTest, FatalConditionsOfTheSegmentation) {
    Sandbox box;
    // Cells whose input counts differ cannot be compared with one centroid.
    std::vector<fixtures::Cell> cells = fixtures::SmoothCells(3, 2);
    cells[4].Weights.push_back(0.5);
    EXPECT_EXIT(
        {
            Map m(3, cells, 2);
            m.Clusters->AutoSegment(m.Kohonen, 2);
        },
        testing::ExitedWithCode(1), "");
    EXPECT_NE(box.LogText().find("WC: 3  CC: 2\n"), std::string::npos);
    // A selection reported before the map is known.
    EXPECT_EXIT(
        {
            DispClusters clusters(3, 2);
            clusters.SetSelectedCell(4);
        },
        testing::ExitedWithCode(1), "");
}

}  // namespace
