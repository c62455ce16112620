#include "classlib/visual/MapGeometry.h"

#include <gtest/gtest.h>

TEST(MapGeometry, SlotBounds) {
    // Counts 0..10: low -2, scaled 12.6, bound[k] = (int)(k x 0.315) - 2, truncated before
    // low is added (so bound[3] = (int)0.945 - 2 = -2).
    const std::vector<int> b = MapGeometry::SlotBounds(0, 10);
    ASSERT_EQ(b.size(), 40u);
    EXPECT_EQ((std::vector<int>(b.begin(), b.begin() + 5)), (std::vector<int>{-2, -2, -2, -2, -1}));
    EXPECT_EQ(b[39], static_cast<int>(39 / 40.0 * 12.6) - 2);
    // One count m everywhere: bounds 0..19 are m - 2, 20..38 m - 1, 39 m.
    const std::vector<int> same = MapGeometry::SlotBounds(7, 7);
    EXPECT_EQ(same[0], 5);
    EXPECT_EQ(same[19], 5);
    EXPECT_EQ(same[20], 6);
    EXPECT_EQ(same[38], 6);
    EXPECT_EQ(same[39], 7);
}

TEST(MapGeometry, BuildCountArray) {
    struct Case {
        std::vector<int> Counts;
        std::vector<int> Slots;
    };
    const Case cases[] = {
        // Below 2 counts a cell is black; the largest count lands in slot 38.
        {{0, 1, 2, 10}, {-1, -1, 12, 38}},
        // All equal: every cell in slot 38.
        {{5, 5, 5}, {38, 38, 38}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Counts));
        EXPECT_EQ(MapGeometry::BuildCountArray(c.Counts), c.Slots);
    }
    // Counts 0..10: 10 in slot 38 (first k with bound[k] <= 10 <= bound[k + 1]).
    std::vector<int> counts;
    for (int i = 0; i <= 10; ++i)
        counts.push_back(i);
    EXPECT_EQ(MapGeometry::BuildCountArray(counts).back(), 38);
}

TEST(MapGeometry, LayoutHitTestAndShapes) {
    MapGeometry g(10);
    // 328 x 220: cells 30 x 20, map 300 x 200 centred.
    ASSERT_TRUE(g.Resize(0, 0, 328, 220));
    const MapGeometry::Layout& l = g.GetLayout();
    EXPECT_EQ((std::vector<int>{l.Left, l.Top, l.CellWidth, l.CellHeight, l.MapWidth, l.MapHeight}),
              (std::vector<int>{14, 10, 30, 20, 300, 200}));
    struct Hit {
        int X, Y, Cell;
    };
    const Hit hits[] = {{14, 10, 0},  {43, 29, 0},   {44, 29, 1},   {14, 30, 10},  {313, 209, 99},
                        {13, 10, -1}, {315, 10, -1}, {14, 211, -1}, {314, 210, -1}};
    for (const Hit& h : hits)
        EXPECT_EQ(g.HitTest(h.X, h.Y), h.Cell) << h.X << "," << h.Y;
    EXPECT_EQ(g.CellFrame(12), (MapGeometry::Rect{74, 30, 104, 50}));
    EXPECT_EQ(g.CellFill(12), (MapGeometry::Rect{75, 31, 104, 50}));
    EXPECT_EQ(g.CrossVertical(12), (MapGeometry::Line{89, 30, 89, 50}));
    EXPECT_EQ(g.CrossHorizontal(12), (MapGeometry::Line{74, 40, 104, 40}));
    // Strictly inside cell 12 (outline 74..104 x 30..50): its grid lines belong to no cell,
    // though HitTest gives them one; the forgotten pointer (-1, -1) lies in none.
    struct Inside {
        int Cell, X, Y;
        bool Expected;
    };
    const Inside inside[] = {{12, 75, 31, true},   {12, 103, 49, true},  {12, 74, 40, false},
                             {12, 104, 40, false}, {12, 89, 30, false},  {12, 89, 50, false},
                             {13, 89, 40, false},  {0, -1, -1, false},   {-1, 89, 40, false},
                             {100, 89, 40, false}, {99, 313, 209, true}, {99, 314, 209, false}};
    for (const Inside& c : inside)
        EXPECT_EQ(g.StrictlyInside(c.Cell, c.X, c.Y), c.Expected)
            << c.Cell << " at " << c.X << "," << c.Y;
    // Too small a client area keeps the layout.
    EXPECT_FALSE(g.Resize(0, 0, 100, 400));
    EXPECT_EQ(g.GetLayout().CellWidth, 30);
}
