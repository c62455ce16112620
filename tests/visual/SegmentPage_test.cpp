#include "classlib/visual/SegmentPage.h"

#include <gtest/gtest.h>

#include "classlib/visual/PiePlot.h"
#include "classlib/visual/VisStudy.h"
#include "tests/visual/StudyFixtures.h"

namespace {

TEST(SegmentPage, LayoutOfAFullWindow) {
    // 640 x 480: 4 rows of 93 and 5 columns of 98; spare 88 / 4 = 22 down, 70 / 5 = 14 across.
    EXPECT_EQ(SegmentPage::RowsThatFit(480), 4);
    EXPECT_EQ(SegmentPage::ColumnsThatFit(640), 5);
    struct Height {
        int Vars, Height;
    };
    for (Height h : {Height{5, 173}, Height{6, 266}, Height{30, 480}, Height{0, 80}})
        EXPECT_EQ(SegmentPage::InitialHeight(h.Vars), h.Height) << h.Vars;

    auto owned = MakeStudy({100, 60}, 7, "IRCS");  // variable 3 skipped
    VisStudy& st = *owned;
    st.Variables[0].Name = "Variable number 0";
    const SegmentPage p = SegmentPage::Compute(st, 1, 0, 640, 480);
    EXPECT_EQ(p.Items, (std::vector<int>{0, 1, 2, 4, 5, 6}));
    ASSERT_EQ(p.Skipped.size(), 1u);
    EXPECT_EQ(p.Skipped[0], "NONDISP: S  Varindex: 3  i\n");
    EXPECT_EQ(p.ColumnsNeeded, 5);
    ASSERT_EQ(p.Cells.size(), 6u);
    EXPECT_EQ(p.Cells[1].Rect, (PlotRect{40 + 112, 10, 90, 76}));
    EXPECT_EQ(p.Cells[5].Rect, (PlotRect{40, 10 + 115, 90, 76}));  // item 5 = c 0 + TC 5 * r 1
    EXPECT_FALSE(p.MoreThanShown());
    EXPECT_TRUE(p.Cells[2].Categorical);
    EXPECT_EQ(p.Cells[2].BasePie.Disc.Width, 62);  // (int)(0.7 * 90) at radius 1.0
    EXPECT_EQ(p.Cells[2].SegmentPie.Disc.Width, 43);
    EXPECT_EQ(p.Cells[0].SegmentBars.size(), 10u);
    EXPECT_EQ(p.Cells[0].Name.Text, "Variable numbe");
    EXPECT_EQ(p.Cells[0].Name.Y, 10 + 77);
    // The stored rectangles answer the hit test; a skipped variable has none.
    EXPECT_EQ(SegmentCellAt(st, 1, 40 + 112 + 5, 15), 1);
    EXPECT_EQ(SegmentCellAt(st, 1, 40 + 112 + 90, 15), -1);
    EXPECT_EQ(st.Segments[1].Stats[3].Cell.X, -1);
    EXPECT_EQ(SegmentCellAt(st, 1, 45, 10 + 115 + 1), 6);
}

TEST(SegmentPage, PagingOneColumnAtATime) {
    // 30 items in 4 rows need 8 columns; 5 fit, so the page moves 3 times.
    auto owned = MakeStudy({100, 60}, 30, "R");
    VisStudy& st = *owned;
    SegmentPage p = SegmentPage::Compute(st, 1, 0, 640, 480);
    EXPECT_EQ(p.ColumnsNeeded, 8);
    EXPECT_TRUE(p.MoreThanShown());
    int first = 0;
    while (p.CanPageRight(first))
        ++first;
    EXPECT_EQ(first, 3);
    p = SegmentPage::Compute(st, 1, first, 640, 480);
    EXPECT_EQ(p.Cells.front().Variable, 3);
    EXPECT_EQ(p.Cells.back().Variable, 29);  // the last item, in the last row's third cell
    EXPECT_EQ(SegmentCellAt(st, 1, 45, 15), 3);
    // A window too small for a cell draws none and clears the old rectangles.
    EXPECT_TRUE(SegmentPage::Compute(st, 1, 0, 100, 480).Cells.empty());
    EXPECT_EQ(SegmentCellAt(st, 1, 45, 15), -1);
}

}  // namespace

// A character variable with more categories than the ten named ones: the records outside them
// are the rest of both pies ("Remainder" in the legend), not dropped from the total.
TEST(SegmentPage, CategoriesBeyondTheNamedOnesAreTheRemainder) {
    auto st = MakeStudy({100, 80}, 1, "C");  // the named categories count 55 in each segment
    EXPECT_EQ(st->PieTotal(0, 0), 100.0);
    EXPECT_EQ(st->PieTotal(1, 0), 80.0);
    const SegmentPage p = SegmentPage::Compute(*st, 1, 0, 500, 300);
    ASSERT_EQ(p.Cells.size(), 1u);
    EXPECT_TRUE(p.Cells[0].BasePie.HasRest);
    EXPECT_TRUE(p.Cells[0].SegmentPie.HasRest);

    PiePlot pie;
    pie.SetData(2, st->Segments[1].Stats[0].Groups[0].Counts, st->PieTotal(1, 0));
    pie.Draw({0, 0, 90, 76}, 0.7);
    const PiePlot::Legend legend = pie.DrawLegend(14);
    EXPECT_TRUE(legend.HasRemainder);
    bool remainder = false;
    for (const PlotText& t : legend.Texts)
        remainder = remainder || t.Text.find("(Remainder)") != std::string::npos;
    EXPECT_TRUE(remainder);
    // Every record a named category holds: no remainder.
    st->Segments[1].SelectedTotals[0] = 55;
    EXPECT_EQ(st->PieTotal(1, 0), 55.0);
}
