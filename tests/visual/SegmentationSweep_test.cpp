/*
 * Tests SegmentationSweep, which segments one Kohonen layer at every count in a range and scores
 * each count. Run's rows are checked against DispClusters::AutoSegment at the same count and
 * compared across thread counts, and the tests also cover refused ranges and a cancel. Two pure
 * functions are tested on one-dimensional data: DaviesBouldin, which scores a segmentation, and
 * LowestDaviesBouldin, which picks a count.
 */
#include "classlib/visual/SegmentationSweep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "classlib/base/Progress.h"
#include "classlib/kohonen/Layer.h"
#include "classlib/kohonen/Network.h"
#include "classlib/visual/DispClusters.h"
#include "tests/support/TestSupport.h"
#include "tests/visual/VisualFixtures.h"

namespace {

// A 9 x 9 map with 3 inputs per cell.
constexpr int SIDE = 9;
constexpr int INPUTS = 3;

struct SmoothMap {
    SmoothMap()
        : Net(fixtures::LoadNet(
              fixtures::NetBlock(SIDE, INPUTS, fixtures::SmoothCells(SIDE, INPUTS)))),
          Kohonen(Net->FindLayer("Kohonen")) {}
    std::unique_ptr<Network> Net;
    Layer* Kohonen;
};

// Every count of the sweep is the segmentation "Auto Segment..." makes for that count alone:
// same cells in the same segments, same total error; and the thread count changes nothing.
TEST(SegmentationSweep, EachCountIsTheSegmentationOfThatCountAlone) {
    Sandbox box;  // the segmentation logs
    SmoothMap m;
    std::vector<SegmentationSweep::Row> rows;
    // Counts 2 through 12 give 11 rows, with one thread.
    ASSERT_EQ(SegmentationSweep::Run(*m.Kohonen, SIDE * SIDE, 2, 12, 1, nullptr, rows), 0);
    ASSERT_EQ(rows.size(), 11u);
    for (const SegmentationSweep::Row& row : rows) {
        DispClusters clusters(SIDE, INPUTS);
        clusters.SetLayer(m.Kohonen);
        ASSERT_EQ(clusters.AutoSegment(m.Kohonen, row.Segments), 0);
        // TotalError must equal the sum of the square roots of each centroid's ErrorSum. The
        // comparison is exact, so the sweep has to add the terms the same way.
        double total = 0.0;
        for (const Centroid& c : DispClusters::Centroids())
            total += std::sqrt(c.ErrorSum);
        EXPECT_EQ(row.TotalError, total) << row.Segments;
        for (int n = 0; n < SIDE * SIDE; ++n)
            ASSERT_EQ(row.Segment[std::size_t(n)], m.Kohonen->GetNeuron(n)->GetGID())
                << row.Segments << " segments, cell " << n;
        EXPECT_TRUE(row.DaviesBouldin.has_value());
    }
    std::vector<SegmentationSweep::Row> threaded;
    // Three threads must give rows exactly equal to the single-threaded run.
    ASSERT_EQ(SegmentationSweep::Run(*m.Kohonen, SIDE * SIDE, 2, 12, 3, nullptr, threaded), 0);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        EXPECT_EQ(threaded[k].Segments, rows[k].Segments);
        EXPECT_EQ(threaded[k].TotalError, rows[k].TotalError);
        EXPECT_EQ(threaded[k].DaviesBouldin, rows[k].DaviesBouldin);
        EXPECT_EQ(threaded[k].Segment, rows[k].Segment);
    }
}

TEST(SegmentationSweep, RangesOutsideTheMapAreRefused) {
    SmoothMap m;
    std::vector<SegmentationSweep::Row> rows;
    // A first count below 2, a first above the last, and a last past the 81 cells each return -1
    // with no rows.
    for (auto [first, last] : {std::pair(1, 5), std::pair(5, 4), std::pair(2, SIDE * SIDE + 1)}) {
        EXPECT_EQ(SegmentationSweep::Run(*m.Kohonen, SIDE * SIDE, first, last, 1, nullptr, rows),
                  -1)
            << first << ".." << last;
        EXPECT_TRUE(rows.empty());
    }
}

TEST(SegmentationSweep, ACancelLeavesNoRows) {
    SmoothMap m;
    RecordingProgress progress;
    progress.CancelAfter = 2;  // as the second count starts
    std::vector<SegmentationSweep::Row> rows;
    // A cancel returns 1 and keeps no partial rows.
    EXPECT_EQ(SegmentationSweep::Run(*m.Kohonen, SIDE * SIDE, 2, 6, 1, &progress, rows), 1);
    EXPECT_TRUE(rows.empty());
}

struct IndexCase {
    const char* Case;
    std::vector<double> Points;  // one input per cell
    std::vector<int> Segment;
    std::vector<double> Centroids;
    std::optional<double> Expected;
};

TEST(SegmentationSweep, DaviesBouldinIndex) {
    const std::vector<IndexCase> cases = {
        // Scatters 0.5 and 0.5, centroids 10 apart: (0.5 + 0.5) / 10 for both.
        {"two segments", {0, 1, 10, 11}, {0, 0, 1, 1}, {0.5, 10.5}, 0.1},
        // Scatters 1, 0, 2/3; the worst ratio of each: a (1+2/3)/6, b and c (0+2/3)/2.
        {"three segments",
         {-1, 1, 4, 5, 6, 7},
         {0, 0, 1, 2, 2, 2},
         {0, 4, 6},
         (5.0 / 18 + 1.0 / 3 + 1.0 / 3) / 3},
        // A segment without cells counts neither as a segment nor as a neighbour.
        {"empty segment left out", {0, 1, 10, 11}, {0, 0, 2, 2}, {0.5, 99, 10.5}, 0.1},
        {"one segment with cells", {0, 1, 2}, {1, 1, 1}, {0, 1}, std::nullopt},
        {"coincident centroids", {0, 1, 0, 1}, {0, 0, 1, 1}, {0.5, 0.5}, std::nullopt},
    };
    for (const IndexCase& c : cases) {
        std::vector<std::vector<double>> centroids;
        for (double v : c.Centroids)
            centroids.push_back({v});
        // Here each point has one dimension. The index is undefined when fewer than two segments
        // have cells or when two centroids coincide, which gives a zero distance.
        const auto index = SegmentationSweep::DaviesBouldin(c.Points, 1, c.Segment, centroids);
        ASSERT_EQ(index.has_value(), c.Expected.has_value()) << c.Case;
        if (index) {
            EXPECT_NEAR(*index, *c.Expected, 1e-12) << c.Case;
        }
    }
}

TEST(SegmentationSweep, TheLowestDefinedIndexIsKept) {
    std::vector<SegmentationSweep::Row> rows(4);
    for (int k = 0; k < 4; ++k)
        rows[std::size_t(k)].Segments = k + 2;
    // With no index defined, 0 is returned. Otherwise the result is the segment count of the first
    // lowest row, so the tie gives rows[2]'s count of 4.
    EXPECT_EQ(SegmentationSweep::LowestDaviesBouldin(rows), 0);
    rows[0].DaviesBouldin = 0.9;
    rows[2].DaviesBouldin = 0.4;
    rows[3].DaviesBouldin = 0.4;  // a tie keeps the smaller count
    EXPECT_EQ(SegmentationSweep::LowestDaviesBouldin(rows), 4);
}

}  // namespace
