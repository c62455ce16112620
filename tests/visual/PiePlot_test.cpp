#include "classlib/visual/PiePlot.h"

#include <gtest/gtest.h>

namespace {

std::array<std::int32_t, 10> Counts(std::initializer_list<std::int32_t> values) {
    std::array<std::int32_t, 10> a{};
    std::copy(values.begin(), values.end(), a.begin());
    return a;
}

// The variable window's pie area: square side 189 at (37, 42), centre (131, 136).
constexpr PlotRect AREA{10, 10, 270, 216};

TEST(PiePlot, SlicesRestSliceAndEmptySlices) {
    struct Case {
        std::vector<std::int32_t> Counts;
        double Total;
        std::vector<float> Ends;  // end angle of every drawn slice, the rest slice last
        bool Rest;
    };
    const Case cases[] = {
        {{50, 25, 25}, 100, {180, 270, 360}, false},  // the counts fill the circle
        {{50, 30}, 100, {180, 288, 360}, true},       // the rest in the colour after the last
        {{50, 0, 30}, 100, {180, 288, 360}, true},    // a count of 0 draws nothing
        {{9975, 0}, 10000, {359.1f}, false},          // above 359 degrees: no rest slice
        {{9999, 0}, 10000, {}, false},                // ends on its start point: not drawn
        {{0, 0}, 100, {360}, true},                   // nothing counted: all rest
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Counts[0]);
        PiePlot pie;
        std::array<std::int32_t, 10> counts{};
        std::copy(c.Counts.begin(), c.Counts.end(), counts.begin());
        pie.SetData(static_cast<int>(c.Counts.size()), counts, c.Total);
        const PiePlot::Pie p = pie.Draw(AREA, 1.0);
        EXPECT_EQ(p.Square, (PlotRect{37, 42, 189, 189}));
        EXPECT_EQ(p.Disc, (PlotRect{131 - 94, 136 - 94, 189, 189}));
        ASSERT_EQ(p.Slices.size(), c.Ends.size());
        for (std::size_t i = 0; i < c.Ends.size(); ++i)
            EXPECT_NEAR(p.Slices[i].EndAngle, c.Ends[i], 0.01);
        EXPECT_EQ(p.HasRest, c.Rest);
        if (c.Rest) {
            EXPECT_EQ(p.Slices.back().Fill, PaletteColor(int(c.Counts.size())));
        }
    }
    // The middle slice skipped above keeps the start: the third begins where the first ended.
    PiePlot pie;
    pie.SetData(3, Counts({50, 0, 30}), 100);
    EXPECT_FLOAT_EQ(pie.Draw(AREA, 1.0).Slices[1].StartAngle, 180.0f);
    EXPECT_EQ(pie.Draw(AREA, 1.0).Slices[1].Fill, PaletteColor(2));
    // A radius factor shrinks the disc about the same centre; no total, no pie.
    EXPECT_EQ(pie.Draw(AREA, 0.7).Disc, (PlotRect{131 - 66, 136 - 66, 132, 132}));
    pie.SetData(2, Counts({1, 1}), 0);
    EXPECT_EQ(pie.Draw(AREA, 1.0).Disc.Width, 0);
}

TEST(PiePlot, LegendRowsRemainderAndTotal) {
    PiePlot pie;
    pie.SetData(2, Counts({50, 30}), 100);
    pie.SetName(0, "Rural");
    pie.SetName(5, "ignored");
    pie.SetTitle("Area");
    pie.Draw(AREA, 1.0);
    const PiePlot::Legend g = pie.DrawLegend(16);
    const int x0 = 37 + 189 + 75;
    ASSERT_TRUE(g.HasRemainder);
    ASSERT_EQ(g.Squares.size(), 3u);
    EXPECT_EQ(g.Squares[0].Rect, (PlotRect{x0 + 7, 42 + 30, 10, 10}));
    EXPECT_EQ(g.Squares[2].Fill, PaletteColor(2));
    std::vector<std::string> texts;
    for (const PlotText& t : g.Texts)
        texts.push_back(t.Text);
    // clang-format off
    const std::vector<std::string> expected = {
        "Slice", "Count", "%", "Name",
        "    50    50.0  (Rural)",
        "    30  (no name)",
        "    20    20.0  (Remainder)",
        "Total", "   100"};
    // clang-format on
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(g.Texts[6].Y, 42 + 30 + 2 * 18 - 3);
    EXPECT_EQ(g.Texts[7].Y, 42 + 30 + 2 * 18 + 28);
    EXPECT_EQ(g.Title.Text, "Area");
    EXPECT_EQ(g.Title.Y, 189 + 35 + 16);

    pie.SetData(2, Counts({70, 30}), 100);
    pie.Draw(AREA, 1.0);
    EXPECT_FALSE(pie.DrawLegend(16).HasRemainder);
}

// Category names come blank-padded to their variable's width; the legend shows them without
// the trailing padding and keeps everything else.
TEST(PiePlot, LegendNamesLoseTheirPadding) {
    struct Case {
        const char* Stored;
        const char* Shown;
    };
    const Case cases[] = {{"West      ", "(West)"},
                          {"New York  ", "(New York)"},
                          {"  North", "(  North)"},
                          {"East", "(East)"},
                          {"   ", "()"},
                          {"Tab\t ", "(Tab\t)"}};
    for (const Case& c : cases) {
        PiePlot pie;
        pie.SetData(1, Counts({10}), 10);
        pie.SetName(0, c.Stored);
        pie.Draw(AREA, 1.0);
        const std::string row = pie.DrawLegend(16).Texts[4].Text;
        EXPECT_EQ(row, std::string("    10   100.0  ") + c.Shown) << '"' << c.Stored << '"';
    }
}

}  // namespace
