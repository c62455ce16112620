#include "classlib/visual/StudyGridPicture.h"

#include <gtest/gtest.h>

#include "classlib/base/ColorTables.h"
#include "classlib/visual/VisStudy.h"
#include "tests/visual/StudyFixtures.h"

namespace {

TEST(StudyGridPicture, CellBarsAndPercentTexts) {
    std::array<std::int32_t, 10> counts{};
    counts[0] = 10;
    counts[3] = 5;
    counts[9] = 1;
    // (76 - 2) * 0.9 * c / 10 in single precision: 66 for 10, 33 for 5, 6 for 1.
    const std::vector<PlotBox> bars = GridCellBars(91, 90, 90, 76, counts, 10);
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(bars[0].Rect, (PlotRect{91, 90 + 75 - 66, 9, 66}));
    EXPECT_EQ(bars[0].Fill, (PlotColor{0, 0, 200}));
    EXPECT_EQ(bars[1].Rect, (PlotRect{91 + 27, 90 + 75 - 33, 9, 33}));
    EXPECT_EQ(bars[1].Fill, (PlotColor{255, 255, 0}));
    EXPECT_EQ(bars[2].Rect.Height, 6);
    EXPECT_EQ(bars[2].Fill, (PlotColor{0, 255, 255}));  // the fifth colour
    EXPECT_TRUE(GridCellBars(91, 90, 90, 76, counts, 0).empty());

    struct Case {
        std::int32_t Count, Population;
        const char* Text;
    };
    for (const Case& c : {Case{1, 3, "33.3%"}, Case{0, 100, " 0.0%"}, Case{100, 100, "100.0%"},
                          Case{5, 0, " 0.0%"}}) {
        EXPECT_EQ(SegmentPercentText(c.Count, c.Population), c.Text) << c.Count;
    }
}

TEST(StudyGridPicture, SummaryBandsAndTheRemainderRule) {
    CreateClusterColors(3);
    const PlotRect bar{30, 90, 15, 200};
    struct Case {
        std::vector<std::int32_t> Counts;
        std::vector<int> Heights;  // the last one unfilled when a remainder is drawn
        bool Remainder;
    };
    const Case cases[] = {
        {{100, 50, 45}, {100, 90}, false},     // 95%: no remainder band
        {{100, 50, 44}, {100, 88, 12}, true},  // 94%: a remainder of the rest
        {{100, 0, 0}, {0, 0, 200}, true},      // empty segments: all remainder
        {{0, 5, 5}, {}, false},                // empty population: only the frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Counts[1] + c.Counts[2]);
        const std::vector<PlotBox> bands = SummaryBarBands(bar, c.Counts, {0, 1, 2});
        ASSERT_EQ(bands.size(), c.Heights.size());
        int top = 90;
        for (std::size_t i = 0; i < bands.size(); ++i) {
            EXPECT_EQ(bands[i].Rect, (PlotRect{30, top, 15, c.Heights[i]}));
            top += c.Heights[i];
        }
        if (!bands.empty()) {
            EXPECT_EQ(!bands.back().Filled, c.Remainder);
        }
    }
    // Bands take the cluster colour of identifier - 1, whatever their order.
    const std::vector<PlotBox> bands = SummaryBarBands(bar, {10, 6, 4}, {0, 2, 1});
    EXPECT_EQ(bands[0].Fill, ColorOfTable(GetClusterColor(1)));
    EXPECT_EQ(bands[1].Fill, ColorOfTable(GetClusterColor(0)));
}

// 640 x 580 client: 5 visible columns, 5 visible rows of 76 + 13 (rows at 90, 179 ... 446).
TEST(StudyGridPicture, RowsColumnsButtonsAndHitTest) {
    auto owned = MakeStudy({600, 200, 150, 100, 60, 40, 30, 20}, 7);
    VisStudy& st = *owned;
    StudyGridPicture p = StudyGridPicture::Compute(st, 640, 580);
    EXPECT_EQ(p.Layout.VisibleColumns, 5);
    ASSERT_EQ(p.Rows.size(), 5u);
    EXPECT_EQ(p.Layout.RowGap, 13);
    EXPECT_EQ(p.Rows[0].Extent, (PlotRect{91, 90, 5 * 100 - 10, 76}));
    EXPECT_EQ(p.Rows[1].Extent.Y, 90 + 76 + p.Layout.RowGap);
    EXPECT_EQ(p.Rows[0].Cells.size(), 5u);
    EXPECT_EQ(p.GridRight, 91 + 4 * 100 + 90);
    EXPECT_TRUE(p.ShowDown);
    EXPECT_TRUE(p.ShowRight);
    EXPECT_FALSE(p.ShowUp);
    EXPECT_FALSE(p.ShowLeft);
    // Row labels of segment 1, and the column name centred over the first cell.
    auto has = [&p](int x, int y, const std::string& text) {
        for (const PlotText& t : p.Texts)
            if (t.X == x && t.Y == y && t.Text == text)
                return true;
        return false;
    };
    EXPECT_TRUE(has(55, 90, "ID# 1"));
    EXPECT_TRUE(has(55, 90 + 23, "200"));
    EXPECT_TRUE(has(55, 90 + 46, "33.3%"));
    EXPECT_TRUE(has(91 + 45, 90 - 25, "V0"));
    EXPECT_EQ(st.Segments[1].RowTop, 90);
    // The summary bar runs from the first row to one gap below the last; segment 1 has a third.
    const int height = p.Rows.back().Extent.Y + 76 + p.Layout.RowGap - 90;
    EXPECT_EQ(p.SummaryFrame, (PlotRect{30, 90, 15, height}));
    EXPECT_EQ(st.Segments[1].BandBottom - st.Segments[1].BandTop, height / 3);
    EXPECT_EQ(p.SummaryBands.size(), 7u);  // the segments cover all records

    EXPECT_EQ(p.SegmentAt(100, 100), 1);
    EXPECT_EQ(p.SegmentAt(90, 100), -1);           // left of the grid
    EXPECT_EQ(p.SegmentAt(p.GridRight, 100), -1);  // right of it
    EXPECT_EQ(p.SegmentAt(100, 89), -1);

    // Down once and up again: the bottom row opens the segment shown there.
    EXPECT_TRUE(ScrollStudyGrid(st, p.Layout, GridScroll::Down));
    p = StudyGridPicture::Compute(st, 640, 580);
    EXPECT_EQ(p.SegmentAt(100, 446 + 5), 6);
    EXPECT_TRUE(ScrollStudyGrid(st, p.Layout, GridScroll::Up));
    EXPECT_FALSE(ScrollStudyGrid(st, p.Layout, GridScroll::Up));
    p = StudyGridPicture::Compute(st, 640, 580);
    EXPECT_EQ(p.SegmentAt(100, 446 + 5), 5);
    // Down stops when the last segment is in the last row.
    EXPECT_TRUE(ScrollStudyGrid(st, p.Layout, GridScroll::Down));
    EXPECT_TRUE(ScrollStudyGrid(st, p.Layout, GridScroll::Down));
    EXPECT_FALSE(ScrollStudyGrid(st, p.Layout, GridScroll::Down));
    p = StudyGridPicture::Compute(st, 640, 580);
    EXPECT_FALSE(p.ShowDown);
    EXPECT_TRUE(p.ShowUp);
    EXPECT_EQ(p.SegmentAt(100, 446 + 5), 7);

    // Columns page one at a time until the last is in view.
    EXPECT_TRUE(ScrollStudyGrid(st, p.Layout, GridScroll::Right));
    EXPECT_TRUE(ScrollStudyGrid(st, p.Layout, GridScroll::Right));
    EXPECT_FALSE(ScrollStudyGrid(st, p.Layout, GridScroll::Right));
    p = StudyGridPicture::Compute(st, 640, 580);
    EXPECT_FALSE(p.ShowRight);
    EXPECT_TRUE(p.ShowLeft);
    EXPECT_EQ(p.Rows[0].Cells.back().Variable, 6);
}

TEST(StudyGridPicture, SortedGridNamesEveryCellAndHidesColumnButtons) {
    auto owned = MakeStudy({100, 60, 40}, 3);
    VisStudy& st = *owned;
    st.Sorted = 1;
    st.Segments[0].Stats[2].Mean = 1.0;
    st.Segments[1].Stats[2].Mean = 2.0;  // differs most: first in segment 1's row
    const StudyGridPicture p = StudyGridPicture::Compute(st, 640, 580);
    ASSERT_EQ(p.Rows.size(), 2u);
    EXPECT_EQ(p.Rows[0].Cells[0].Variable, 2);
    EXPECT_EQ(p.Rows[0].Cells[1].Variable, 0);
    bool named = false;
    for (const PlotText& t : p.Texts)
        named = named || (t.X == 91 && t.Y == p.Rows[0].Extent.Y - 15 && t.Text == "V2");
    EXPECT_TRUE(named);
    EXPECT_FALSE(p.ShowLeft);
    EXPECT_FALSE(p.ShowRight);
}

TEST(StudyGridPicture, NoFileAndPopulationOnly) {
    VisStudy empty;
    EXPECT_TRUE(StudyGridPicture::Compute(empty, 640, 580).NoFile);
    auto owned = MakeStudy({10}, 2);
    VisStudy& only = *owned;
    const StudyGridPicture p = StudyGridPicture::Compute(only, 640, 580);
    EXPECT_FALSE(p.NoFile);
    EXPECT_TRUE(p.Rows.empty());
    EXPECT_TRUE(p.Texts.empty());
}

}  // namespace
