/*
 * Covers the scatter plot's arithmetic: axis scales, the mapping of values to pixels inside the
 * plot rectangle, the point cross, and the axis labels and ticks. It also covers point
 * transparency. One test writes a 12-record mining file and reads its points back through
 * ReadPoints. There, records flagged deleted are plotted too, and CheckAxes turns variable names
 * into column indices.
 */
#include "ClassProfile/core/ScatterPlot.h"

#include <gtest/gtest.h>

#include "ClassProfile/core/PlotDefinition.h"
#include "tests/profile/core/ProfileFixtures.h"
#include "tests/support/TestSupport.h"

// Cases: 0..9.5 gives 1 and 0..250 gives 100. For 1000..1005 the low end 1000 outweighs the range
// 5 and still gives 100, and -250..-240 gives 100 from its low end's size. A single value (5..5)
// gives 1.
TEST(ScatterPlotAxis, ScaleTakesTheRangeOrTheLowEndWhicheverIsLarger) {
    const struct {
        double lo, hi;
        int scale;
    } cases[] = {{0, 9.5, 1}, {0, 250, 100}, {1000, 1005, 100}, {-250, -240, 100}, {5, 5, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(ScatterPlot::AxisScale(c.lo, c.hi), c.scale) << c.lo << " " << c.hi;
}

TEST(ScatterPlotPoints, MapsIntoThePlotOutsideWhereTheyFallAndAnEmptyRangeToTheOrigin) {
    // Rectangle as x, y, width, height: the plot's bottom edge is 30 + 230 = 260, and y grows
    // downward.
    const PlotRect plot = {65, 30, 515, 230};  // bottom 260
    // Value ranges as x low, x high, y low, y high. x = 5 maps to 65 + 515 * 0.5 = 322.5, cut to
    // 322. x = -1 maps to 65 - 51.5, cut to 14 (65 - 51). Values outside the range are placed
    // outside the plot, not clamped.
    const ScatterPlot::Mapper mapper({0, 10, 100, 200}, plot);
    const struct {
        double x, y;
        int cx, cy;
    } cases[] = {{0, 100, 65, 260},
                 {10, 200, 580, 30},
                 {5, 150, 65 + 257, 260 - 115},
                 {-1, 100, 65 - 51, 260},
                 {20, 300, 65 + 1030, 260 - 460}};
    for (const auto& c : cases) {
        int cx = 0, cy = 0;
        mapper.Map(c.x, c.y, cx, cy);
        EXPECT_EQ(cx, c.cx) << c.x;
        EXPECT_EQ(cy, c.cy) << c.y;
    }
    // Both ranges are empty (3..3 and 7..7), so every value, y = 9 included, lands on the plot's
    // bottom-left corner.
    const ScatterPlot::Mapper empty({3, 3, 7, 7}, plot);
    int cx = 0, cy = 0;
    empty.Map(3, 9, cx, cy);
    EXPECT_EQ(cx, 65);
    EXPECT_EQ(cy, 260);
    // Only the x range 3..3 is empty here, and that alone is enough to make it log and answer
    // true.
    EXPECT_TRUE(ScatterPlot::LogEmptyRanges({3, 3, 0, 1}, "X", "Y"));
    EXPECT_FALSE(ScatterPlot::LogEmptyRanges({0, 1, 0, 1}, "X", "Y"));

    PlotLine across, down;
    // The cross spans from one pixel before to two pixels past the point on each axis.
    ScatterPlot::Cross(100, 50, across, down);
    EXPECT_EQ(std::vector<int>({across.X1, across.Y1, across.X2, across.Y2}),
              std::vector<int>({99, 50, 102, 50}));
    EXPECT_EQ(std::vector<int>({down.X1, down.Y1, down.X2, down.Y2}),
              std::vector<int>({100, 49, 100, 52}));
}

TEST(ScatterPlotAxis, LabelsBothAxesWithNamesAndScales) {
    // On a 600 by 320 window the plot gets the same 65, 30, 515, 230 rectangle, so its horizontal
    // centre is 65 + 257.
    const ScatterPlot::Axes a = ScatterPlot::Compute({0, 250, 0, 9.5}, "Inc", "Age", 600, 320);
    EXPECT_EQ(a.XScale, 100);
    EXPECT_EQ(a.YScale, 1);
    auto has = [&a](int x, int y, const std::string& text) {
        for (const auto& t : a.Texts)
            if (t.X == x && t.Y == y && t.Text == text)
                return true;
        return false;
    };
    EXPECT_TRUE(has(65 + 257 - 50, 10, "Inc - Age"));
    EXPECT_TRUE(has(15, 10, "Age (X 1)"));
    EXPECT_TRUE(has(65 + 257 - 70, 285, "Inc (X 100)"));
    EXPECT_TRUE(has(20, 250, " 0.00"));
    // The value label 220 pixels above the bottom reads 220 / 230 * 9.5 = 9.087, shown as " 9.09".
    EXPECT_TRUE(has(20, 260 - 220 - 10, " 9.09"));  // 220 / 230 * 9.5
    EXPECT_TRUE(has(48, 265, " 0.00"));
    // 12 value ticks along the bottom and 12 count ticks up the left (0 .. 230 / 20).
    EXPECT_EQ(a.Ticks.size(), 24u);
}

// Records 0, 3, 6 and 9 are flagged 'D', yet ReadPoints still yields all 12 points in file order.
TEST(ScatterPlotFile, ReadsEveryRecordDeletedOnesIncludedAndRefusesUnlistedNames) {
    Sandbox box;
    const std::string path = box.Work().File("scatter.ydf");
    ASSERT_EQ(WriteMiningFile(path, ExplorerColumns(), 12, ExplorerRow,
                              [](int r) { return r % 3 == 0 ? 'D' : ' '; }),
              0);
    ASSERT_EQ(BaseScan(path), 0);
    BdfFile file(path);
    ASSERT_EQ(file.Open(), 0);
    const Profile& profile = *file.GetProfile();
    // Age (20 + r) across, Spend (r % 7) up, 1 pixel a unit.
    const ScatterPlot::Mapper mapper({20, 31, 0, 11}, {0, 0, 11, 11});
    std::vector<std::pair<int, int>> points;
    ASSERT_EQ(ScatterPlot::ReadPoints(path, 3, 4, mapper,
                                      [&](int cx, int cy) { points.emplace_back(cx, cy); }),
              0);
    ASSERT_EQ(points.size(), 12u);
    for (int r = 0; r < 12; ++r)
        EXPECT_EQ(points[r], std::make_pair(r, 11 - r % 7)) << r;
    // A missing file makes ReadPoints answer -1.
    EXPECT_EQ(ScatterPlot::ReadPoints(path + ".gone", 3, 4, mapper, [](int, int) {}), -1);

    int x = -1, y = -1;
    EXPECT_EQ(PlotDefinition::CheckAxes(profile, "Age", "Spend", x, y), "");
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(3, 4));
    // "age" fails where "Age" succeeds, so names are matched with their case. An empty name fails,
    // and so does "Region" as an axis.
    for (const auto& axes : {std::make_pair("Region", "Age"), std::make_pair("Age", ""),
                             std::make_pair("age", "Spend")})
        EXPECT_EQ(PlotDefinition::CheckAxes(profile, axes.first, axes.second, x, y),
                  "System error 25")
            << axes.first << "|" << axes.second;
}

// The plot has 515 * 230 = 118450 pixels. Up to 16921 records stay opaque, and doubling that to
// 33842 halves the alpha to 127. A plot of negative width gives MIN_ALPHA at once.
TEST(ScatterPlotPoints, TransparentPointsFadeOnlyWhenTheyCannotLieApart) {
    const PlotRect plot = {65, 30, 515, 230};  // 118450 pixels
    const struct {
        long records;
        int alpha;
    } cases[] = {{0, 255}, {16921, 255}, {33842, 127}, {1000000, ScatterPlot::MIN_ALPHA}};
    for (const auto& c : cases)
        EXPECT_EQ(ScatterPlot::PointAlpha(c.records, plot), c.alpha) << c.records;
    EXPECT_EQ(ScatterPlot::PointAlpha(10, {0, 0, -5, 10}), ScatterPlot::MIN_ALPHA);
}
