#include "classlib/visual/ErrorPlotPicture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

DispError History(const std::vector<double>& values, int steps) {
    DispError e;
    e.ErrorArray = values;
    e.StorageSize = static_cast<int>(values.size());
    e.FileCounter = e.StorageSize;
    e.StepsPerPoint = steps;
    for (double v : values) {
        e.Maximum = std::max(e.Maximum, v);
        e.Minimum = std::min(e.Minimum, v);
    }
    return e;
}

// 750 x 300: plot 67..712 x 25..245, 5 divisions of 44 pixels.
TEST(ErrorPlotPicture, GridLabelsAndVerticalLines) {
    const ErrorPlotPicture p = ErrorPlotPicture::Compute(History({1.0, 0.5}, 10), 750, 300);
    EXPECT_EQ(p.Plot, (PlotRect{67, 25, 645, 220}));
    ASSERT_EQ(p.Labels.size(), 4u);
    EXPECT_EQ(p.Labels[0].X, 67 - 55);
    EXPECT_EQ(p.Labels[0].Y, 201 - 7);
    EXPECT_EQ(p.Labels[0].Text, "0.00");
    EXPECT_EQ(p.Labels[3].Text, "0.90");
    // Four horizontal lines, then vertical ones at 117, 167, ... 667 (12 of them).
    ASSERT_EQ(p.GridLines.size(), 4u + 12u);
    EXPECT_EQ(p.GridLines[4].X1, 117);
    EXPECT_EQ(p.GridLines.back().X1, 667);
    EXPECT_EQ(p.GridLines.back().Y2, 245);
    EXPECT_EQ(p.Position.Text, "Position: 0");
    EXPECT_EQ(p.Position.Y, 270);
    // The axes say what they count: "Error" above the labels, the steps at the plot's end.
    ASSERT_EQ(p.Titles.size(), 2u);
    EXPECT_EQ(p.Titles[0].Text, "Error");
    EXPECT_EQ(p.Titles[0].X, 67 - 55);
    EXPECT_EQ(p.Titles[0].Y, 25 - 20);
    EXPECT_EQ(p.Titles[1].Text, "Training step");
    EXPECT_EQ(p.Titles[1].X, 712);
    EXPECT_EQ(p.Titles[1].Anchor, TextAnchor::Right);
}

TEST(ErrorPlotPicture, ShortHistoryStopsAtItsLastValue) {
    const ErrorPlotPicture p = ErrorPlotPicture::Compute(History({0.0, 1.5, -0.3}, 1), 750, 300);
    ASSERT_EQ(p.PointsX.size(), 3u);
    EXPECT_EQ(p.PointsX[0], 67);
    EXPECT_EQ(p.PointsY[0], 201);        // zero sits one division above the bottom
    EXPECT_EQ(p.PointsY[1], 201 - 110);  // range 1.8: step 0.6, span 3.0
    EXPECT_EQ(p.PointsY[2], 201 - static_cast<int>(220 * -0.3 / p.Grid.Span));
}

TEST(ErrorPlotPicture, ScrolledToTheEndShowsTheLastValueRightmost) {
    std::vector<double> values(1000, 0.1);
    values.back() = 0.0;
    DispError e = History(values, 4);
    e.ErrorArrayIndex = e.ClampPosition(100000, 645);
    const ErrorPlotPicture p = ErrorPlotPicture::Compute(e, 750, 300);
    ASSERT_EQ(p.PointsX.size(), 645u);
    EXPECT_EQ(p.PointsX.back(), 67 + 644);
    EXPECT_EQ(p.PointsY.back(), 201);
    EXPECT_EQ(p.Position.Text, "Position: 1420");  // 355 points of 4 steps
}

TEST(ErrorPlotPicture, LargeAndNegativeValuesStayInsideThePlot) {
    // Range 43: the top line stands for 4 of the 5 divisions, so the span is 100 with steps of
    // 20 and 38 lies under the top label "60.0", not on the edge; -5 lies under the zero line.
    const ErrorPlotPicture p = ErrorPlotPicture::Compute(History({38.0, -5.0}, 1), 750, 300);
    EXPECT_EQ(p.Grid.Step, 20.0);
    EXPECT_EQ(p.Labels.back().Text, "60.0");
    EXPECT_EQ(p.PointsY[0], 201 - 83);
    EXPECT_EQ(p.PointsY[1], 201 + 11);
    // Far below zero: on the bottom edge.
    EXPECT_EQ(ErrorPlotPicture::Compute(History({10.0, -60.0}, 1), 750, 300).PointsY[1], 245);
    // A plot with no room for a division draws no line.
    EXPECT_TRUE(ErrorPlotPicture::Compute(History({1.0}, 1), 750, 82).PointsX.empty());
}

}  // namespace
