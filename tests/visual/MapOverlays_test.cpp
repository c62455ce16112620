// The arithmetic of the three map overlays: weight bars, distance colours, boundary walls.
#include <gtest/gtest.h>

#include "classlib/visual/BoundaryGeometry.h"
#include "classlib/visual/DistanceColors.h"
#include "classlib/visual/WeightBars.h"

TEST(WeightBars, BarLengths) {
    const std::vector<double> w = {0.2, 0.8, 0.5};
    struct Case {
        bool Normalized;
        std::vector<int> Lengths;
    };
    const Case cases[] = {{true, {12, 50, 31}}, {false, {10, 40, 25}}};
    for (const Case& c : cases) {
        const double scale = WeightBars::Scale(w, c.Normalized);
        std::vector<int> lengths;
        for (double x : w)
            lengths.push_back(WeightBars::BarLength(x, scale));
        EXPECT_EQ(lengths, c.Lengths) << c.Normalized;
    }
    EXPECT_EQ(WeightBars::BarLength(1.3, 1.0), 50);
    EXPECT_EQ(WeightBars::BarLength(-0.2, 1.0), 0);
    EXPECT_EQ(WeightBars::BarLength(0.0, WeightBars::Scale({0.0, 0.0}, true)), 0);
    EXPECT_EQ(WeightBars::Bar(2, 31), (WeightBars::Rect{154, 70, 185, 85}));
    EXPECT_EQ(WeightBars::BarColor(9), WeightBars::BarColor(0));
    EXPECT_EQ(WeightBars::BarColor(8), 0x0000FFu);  // red
    EXPECT_EQ(WeightBars::CountText(12, 3, 0, 1), "12 3 (0,1)     ");
    EXPECT_EQ(WeightBars::WindowHeight(4), 160);
}

TEST(DistanceColors, IndexesAndColours) {
    struct Case {
        std::vector<double> Distances;
        int Chosen;
        std::vector<int> Indexes;
    };
    const Case cases[] = {
        {{0.0, 0.5, 1.0, 0.95, 0.05}, 0, {-1, 5, 0, 0, 10}},
        // No distance anywhere: every cell as near as can be, the chosen one white.
        {{0.0, 0.0, 0.0}, 1, {10, -1, 10}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DistanceColors::ColorIndexes(c.Distances, c.Chosen), c.Indexes);
    EXPECT_EQ(DistanceColors::StepColor(-1), 0xFFFFFFu);
    EXPECT_EQ(DistanceColors::StepColor(0), 0xFF0000u);  // blue
    EXPECT_EQ(DistanceColors::StepColor(10), 0x0000FFu);
    EXPECT_EQ(DistanceColors::StepColor(11), DistanceColors::StepColor(5));
    EXPECT_EQ(DistanceColors::StepColor(-2), DistanceColors::StepColor(5));
    const DistanceColors::Layout l = DistanceColors::MakeLayout(0, 250, 300, 10);
    EXPECT_EQ((std::vector<int>{l.Left, l.Top, l.CellWidth, l.CellHeight}),
              (std::vector<int>{10, 15, 23, 28}));
    EXPECT_EQ(l.CellFill(11, 10), (DistanceColors::Rect{34, 44, 56, 71}));
}

TEST(BoundaryGeometry, WallValuesAndTitle) {
    EXPECT_EQ(BoundaryGeometry::WallValue(0.3, 2.0), 6);
    EXPECT_EQ(BoundaryGeometry::WallValue(0.5, 2.0), 11);
    EXPECT_EQ(BoundaryGeometry::WallValue(-1.0, 2.0), 0);
    EXPECT_EQ(BoundaryGeometry::Title(2.0), "BoundaryMap   (Scale =  2.0)");
    EXPECT_EQ(BoundaryGeometry::Title(12.0), "BoundaryMap   (Scale = 12.0)");
}

TEST(BoundaryGeometry, LayoutWallsAndPoints) {
    BoundaryGeometry g(3);
    g.SetClientArea(0, 0, 450, 300);
    const BoundaryGeometry::Layout& l = g.GetLayout();
    // cell width 450 / 3 - 1 = 149, cell height 280 / 3 = 93.
    EXPECT_EQ((std::vector<int>{l.Left, l.Top, l.CellWidth, l.CellHeight, l.MapWidth, l.MapHeight}),
              (std::vector<int>{69, -31, 149, 93, 447, 269}));
    // Walls right of (r, k) and below it; the value 11 is drawn as step 10, 30 pixels high.
    std::vector<int> right(9, 0), down(9, 0);
    right[0] = 6;
    down[0] = 11;
    const std::vector<BoundaryGeometry::Wall> walls = g.Walls(right, down, -1);
    ASSERT_EQ(walls.size(), 12u);  // 3 rows x 2 right walls + 2 rows x 3 down walls
    EXPECT_EQ(walls[0].Height, 18);
    EXPECT_EQ(walls[0].Color, DistanceColors::StepColor(6));
    EXPECT_EQ(walls[1].Height, 30);
    EXPECT_EQ(walls[1].Color, DistanceColors::StepColor(10));
    // The first wall stands at (left, top + cell height) = (69, 62).
    EXPECT_EQ(walls[0].Top[0], (BoundaryGeometry::Point{69 + 74, 62 - 46 - 18}));
    EXPECT_EQ(walls[0].LeftFace[0], (BoundaryGeometry::Point{72, 62}));
    EXPECT_EQ(walls[0].RightFace[0], (BoundaryGeometry::Point{69 + 149, 62}));
    // Walls touching the selected cell 4 (row 1, column 1) are white: right of 3 and of 4,
    // below 1 and below 4.
    const std::vector<BoundaryGeometry::Wall> selected = g.Walls(right, down, 4);
    int white = 0;
    for (const BoundaryGeometry::Wall& w : selected)
        white += w.Color == 0xFFFFFFu;
    EXPECT_EQ(white, 4);

    struct Point {
        int X, Y;
        bool Inside;
        int Column, Row;
    };
    const Point points[] = {
        // Rows start a cell height / 2 below the top; columns every cell width - 3 pixels,
        // each row 3 pixels further right.
        {69 + 146 + 13, 62, true, 1, 0},
        {69 + 3 + 2 * 146 + 8, 62 + 93, true, 2, 1},
        {69 - 100, 62, false, 0, 0},  // left of the first column
        {700, 62, false, 0, 0},       // right of the last
    };
    for (const Point& p : points) {
        int column = -5, row = -5;
        const bool inside = g.MapPoint(p.X, p.Y, column, row);
        EXPECT_EQ(inside, p.Inside) << p.X << "," << p.Y;
        if (p.Inside) {
            EXPECT_EQ(column, p.Column) << p.X << "," << p.Y;
            EXPECT_EQ(row, p.Row) << p.X << "," << p.Y;
        }
    }
}
