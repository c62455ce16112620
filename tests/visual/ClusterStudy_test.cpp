/*
 * Checks how ClusterStudy::Build merges a map's cells into study segments by their segment ids,
 * using a 3 x 3 map whose cell n holds n + 1 records. Segment 0 of the result totals all 45
 * records, and the other segments follow ordered by record count, largest first. Cells with an id
 * of 0 or below join no segment and are logged. An id above the requested count ends the process
 * with code 1.
 */
#include "classlib/visual/ClusterStudy.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "classlib/kohonen/Layer.h"
#include "classlib/kohonen/Network.h"
#include "classlib/kohonen/Neuron.h"
#include "classlib/visual/VisStudy.h"
#include "tests/support/TestSupport.h"
#include "tests/visual/VisualFixtures.h"

namespace {

// A 3 x 3 map whose cell n holds n + 1 records, in the segments given per cell.
struct Merge {
    explicit Merge(const std::vector<int>& gids) {
        std::vector<fixtures::Cell> cells = fixtures::SmoothCells(3, 2);
        for (std::size_t n = 0; n < cells.size(); ++n)
            cells[n].Gid = gids[n];
        Net = fixtures::LoadNet(fixtures::NetBlock(3, 2, cells));
        Base = fixtures::BaseStudy(9, 2, [](int n) { return n + 1; });
    }
    // Builds for 9 cells with the given segment count. Of the two file names passed, the test
    // expects the second back as the study's data file name.
    std::unique_ptr<VisStudy> Build(int segments) const {
        return ClusterStudy::Build(*Base, *Net->FindLayer("Kohonen"), 9, segments, 2, "a.ydf",
                                   "a.txt");
    }
    std::unique_ptr<Network> Net;
    std::unique_ptr<VisStudy> Base;
};

TEST(ClusterStudy, MergesCellsIntoTheirSegmentsLargestFirst) {
    Sandbox box;
    // Segment 1: cells 0, 1 (3 records); 2: cells 2, 5, 8 (3 + 6 + 9); 3: cells 3, 6 (4 + 7);
    // cells 4 and 7 (5 + 8 records) have no segment.
    const Merge m({1, 1, 2, 3, 0, 2, 3, -1, 2});
    const std::unique_ptr<VisStudy> study = m.Build(3);
    ASSERT_EQ(study->SegCount(), 4);
    EXPECT_EQ(study->WindowMode, 2);
    EXPECT_EQ(study->InputCount, 2);
    EXPECT_EQ(study->DataFileName, "a.txt");
    EXPECT_EQ(study->Segments[0].SelectedTotals[0], 45);
    std::vector<std::pair<int, int>> rows;
    for (int s = 1; s < 4; ++s) {
        const VisStudy::Segment& g = study->Segments[std::size_t(s)];
        rows.emplace_back(g.Id, g.SelectedTotals[0]);
    }
    // Segment 2 holds 3 + 6 + 9 = 18 records and segment 3 holds 4 + 7 = 11, so both rank ahead of
    // segment 1.
    EXPECT_EQ(rows, (std::vector<std::pair<int, int>>{{2, 18}, {3, 11}, {1, 3}}));
    EXPECT_EQ(box.LogText(),
              "VisMain:Redisplay() - MemberID (0) <= 0. Neuron: 4\n"
              "VisMain:Redisplay() - MemberID (-1) <= 0. Neuron: 7\n");
}

TEST(ClusterStudyDeathTest, SegmentAboveTheCountEndsTheProcess) {
    Sandbox box;
    const Merge m({1, 2, 3, 1, 2, 3, 1, 2, 3});
    EXPECT_EXIT(m.Build(2), testing::ExitedWithCode(1), "");
    EXPECT_EQ(box.LogText(), "VisMain:Redisplay() MemberID: 3 MemberCount: 2\n");
}

}  // namespace
