/*
 * Checks the bar plot's geometry without drawing anything. Bars turns ten bin counts and a y range
 * into rectangles inside a given area. ComputeAxes turns the plot's size, ranges and labels into
 * positioned texts, legend squares and lines. The statistics helpers pick a printf format and lay
 * out two columns of text. Each test finds entries in these lists and compares them with positions
 * worked out by hand.
 */
#include "classlib/visual/BarPlot.h"

#include <gtest/gtest.h>

namespace {

// Returns the first text whose content equals text, or null if none matches, so labels can be
// found by what they say.
const PlotText* Find(const std::vector<PlotText>& texts, const std::string& text) {
    for (const PlotText& t : texts)
        if (t.Text == text)
            return &t;
    return nullptr;
}

// Only non-zero bins give bars. Each bin is 9 wide (90 / 10) at x = 40 + 9 * bin, so bin 2 sits at
// 58 and bin 9 at 121. A bar's height is its share of the y range times 76, truncated: 10 of 100
// gives 7.
TEST(BarPlot, BarsRiseByTheirShareOfTheYRange) {
    BarPlot plot;
    std::array<std::int32_t, 10> counts{};
    counts[0] = 40;
    counts[2] = 10;
    counts[9] = 100;
    plot.SetData(counts);
    plot.SetYRange(0.0, 100.0);
    const std::vector<PlotBox> bars = plot.Bars({40, 10, 90, 76}, true);
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(bars[0].Rect, (PlotRect{40, 10 + 76 - 30, 9, 30}));  // (int)(0.4 * 76)
    EXPECT_EQ(bars[0].Fill, PaletteColor(0));
    EXPECT_EQ(bars[1].Rect, (PlotRect{58, 10 + 76 - 7, 9, 7}));
    EXPECT_EQ(bars[1].Fill, (PlotColor{255, 255, 0}));
    EXPECT_EQ(bars[2].Rect, (PlotRect{121, 10, 9, 76}));
    EXPECT_EQ(bars[2].Fill, PaletteColor(0));  // nine colours: bin 9 starts them again
    EXPECT_FALSE(plot.Bars({40, 10, 90, 76}, false)[0].Filled);
    // The frame lies one pixel outside the area on every side, so it is 2 wider and 2 taller.
    EXPECT_EQ(BarPlot::BarFrame({40, 10, 90, 76}), (PlotRect{39, 9, 92, 78}));
    // A segment without values has no y range and draws no bars.
    plot.SetYRange(0.0, 0.0);
    EXPECT_TRUE(plot.Bars({40, 10, 90, 76}, true).empty());
}

// The cases pin the edges: a largest magnitude of exactly 10 gives 0 while 10.5 gives 1. A
// negative low limit such as -250 counts by its size and gives 2.
TEST(BarPlot, ScaleOfTheXLabels) {
    struct Case {
        double Low, High;
        int Power;
    };
    for (const Case& c : {Case{0.0, 12345.0, 4}, Case{-100.0, 12345.0, 4}, Case{0.0, 10.0, 0},
                          Case{0.0, 10.5, 1}, Case{-250.0, 3.0, 2}, Case{0.0, 9.99, 0}}) {
        EXPECT_EQ(BarPlot::ScalePower(c.Low, c.High), c.Power) << c.High;
    }
}

// Size 360 x 329 (a window 470 high): plot area 72, 32, 251 x 230 ((int)(0.7 * 360) is 251 in
// double arithmetic).
TEST(BarPlot, AxesLabelsAndLegend) {
    BarPlot plot;
    std::array<std::int32_t, 10> counts{};
    counts[1] = 7;
    counts[4] = 3;
    plot.SetSize(360, 329);
    plot.SetData(counts);
    plot.SetXRange(0.0, 12345.0);
    plot.SetYLabel("Percent");
    plot.SetTitle("Income");
    plot.DoPlot(0, 0, 1, 1);
    EXPECT_EQ(plot.Area(), (PlotRect{72, 32, 251, 230}));
    // The 16 reappears below as the height of one letter of the vertical label, and the 8 as the
    // gap between the area and the axis labels.
    const BarPlot::Axes a = plot.ComputeAxes(16, 8);
    EXPECT_EQ(a.ScalePower, 4);
    // 12345 divided by 10^4 is printed as "1.23" under the right end of the x axis, 8 below the
    // area.
    const PlotText* high = Find(a.Texts, "1.23");
    ASSERT_NE(high, nullptr);
    EXPECT_EQ(high->X, 72 + 251);
    EXPECT_EQ(high->Y, 32 + 230 + 8);
    ASSERT_NE(Find(a.Texts, "(X 10000)"), nullptr);
    const PlotText* tick = Find(a.Texts, "100 ");
    ASSERT_NE(tick, nullptr);
    EXPECT_EQ(tick->X, 72 - 8);
    // Y labels step every 46 pixels, a fifth of the 230 height, so "100 " is five steps up from
    // the bottom. Labels are right-anchored 8 pixels left of the area.
    EXPECT_EQ(tick->Y, 32 + 230 - 5 * 46);
    EXPECT_EQ(tick->Anchor, TextAnchor::Right);
    // "Percent" one letter per line, centred on the plot's height.
    const PlotText* p = Find(a.Texts, "P");
    ASSERT_NE(p, nullptr);
    // The seven letters, 16 high each, are centred on the area's middle at 32 + 115.
    EXPECT_EQ(p->Y, 32 + 115 - 7 * 16 / 2);
    // Legend: x0 = 373, rows 23 apart from 52; limits from 37; total row after the last limit.
    ASSERT_EQ(a.Squares.size(), 10u);
    EXPECT_EQ(a.Squares[1].Rect, (PlotRect{373, 75, 10, 10}));
    const PlotText* count = Find(a.Texts, "     7");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->X, 373 + 35);
    EXPECT_EQ(count->Y, 73);
    const PlotText* total = Find(a.Texts, "Total = ");
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->Y, 32 + 5 + 11 * 23);
    ASSERT_NE(Find(a.Texts, "    10"), nullptr);  // the sum of the counts
    ASSERT_NE(Find(a.Texts, " 0.12"), nullptr);   // the second limit, 1234.5 / 10000
    EXPECT_EQ(a.Lines[2].X1, 373 + 70);
    EXPECT_EQ(a.Lines[2].Y2, 75 - 5);
    const PlotText* title = Find(a.Texts, "Income");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->Y, 16);
}

// Each case pairs a set of statistics with the printf format StatisticsFormat must choose. The
// last two cases put the switch to exponent form between 9999 and 10000.
TEST(BarPlot, StatisticsFormatFollowsTheLargestValue) {
    struct Case {
        StatisticsValues Values;
        const char* Format;
    };
    const Case cases[] = {
        {{5.0, 150.5, 20.0, 1.0}, "%5.1f"},  {{5.0, -3.0, 9.9, -20.0}, "%4.3f"},
        {{5.0, 50.0, 99.0, 0.0}, "%5.2f"},   {{5.0, 0.0, 9999.0, 0.0}, "%5.0f"},
        {{5.0, 0.0, 10000.0, 0.0}, "%5.2E"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(StatisticsFormat(c.Values), c.Format) << c.Values.Max;

    // After the two headers, the texts alternate between the segment column and the population
    // column. The population column starts at x 260, the first value row lies 32 below y 300, and
    // the population numbers use the segment's format.
    const std::vector<PlotText> texts =
        StatisticsTexts({5.0, 150.5, 200.0, 100.0}, {1.0, 2.0, 3.0, 4.0}, 300, 16);
    ASSERT_EQ(texts.size(), 8u);
    EXPECT_EQ(texts[0].Text, "This Segment.");
    EXPECT_EQ(texts[1].Text, "Entire Population.");
    EXPECT_EQ(texts[1].X, 260);
    EXPECT_EQ(texts[2].Text, "Mean      150.5");
    EXPECT_EQ(texts[2].Y, 300 + 32);
    EXPECT_EQ(texts[3].Text, "Mean        2.0");  // the segment's format in both columns
    EXPECT_EQ(texts[7].Text, "Min         4.0");
}

}  // namespace
