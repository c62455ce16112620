/*
 * Pins down the pixel geometry SampleDisplay uses to draw a build layout's sample text: the
 * display rectangle taken from the dialog size, the variables' boundary lines and drag handles,
 * the band over the current variable, the names line, hit-testing and the visible text. Every case
 * uses the same fixture of three variables in 7-pixel character cells, so drawn positions follow
 * Left + 5 + (column - FirstVisibleColumn) * 7, while hit-testing counts columns from Left itself.
 * The last test checks that DialogLayout's controls stay clear of that display.
 */
#include "ClassBuilder/core/SampleDisplay.h"

#include <gtest/gtest.h>

#include "ClassBuilder/core/DialogLayout.h"

namespace {

// Three variables over "12 abc 3.5": Integer [0,2), Character [2,6), Decimal [6,10).
BuildLayout ThreeVariables() {
    // Offsets are half-open character ranges, so neighbouring variables share the boundary columns
    // 2 and 6; FixedMode keeps its default, which the delimited case below contrasts with false.
    BuildLayout layout;
    const int columns[][2] = {{0, 2}, {2, 6}, {6, 10}};
    const int types[] = {TYPE_INTEGER, TYPE_CHARACTER, TYPE_DECIMAL};
    for (int k = 0; k < 3; ++k) {
        layout.Variables[k].BeginOffset = columns[k][0];
        layout.Variables[k].EndOffset = columns[k][1];
        layout.Variables[k].Type = types[k];
    }
    layout.VariableCount = 3;
    return layout;
}

// The display of a 625 x 500 dialog with 7 x 13 character cells.
SampleDisplay Display(int firstVisibleColumn = 0) {
    SampleDisplay d;
    // RectFor needs only the dialog's width and height; 7 and 13 are the cell's pixel width and
    // height, behind every X and Y expected below.
    d.SetGeometry(SampleDisplay::RectFor(625, 500), 7, 13);
    d.FirstVisibleColumn = firstVisibleColumn;
    return d;
}

}  // namespace

TEST(SampleDisplay, GeometryFollowsTheClientArea) {
    const SampleDisplay d = Display();
    // Left and Right sit 25 pixels in from the 625-pixel width; Top is the smaller y, 240, and
    // Bottom the larger, 420.
    EXPECT_EQ(d.Rect().Left, 25);
    EXPECT_EQ(d.Rect().Right, 600);
    EXPECT_EQ(d.Rect().Bottom, 420);
    EXPECT_EQ(d.Rect().Top, 240);
    // The 575 pixels less 10 of margin leave 565, which hold 80 whole 7-pixel cells; the remainder
    // is dropped.
    EXPECT_EQ(d.WidthInChars(), (600 - 25 - 10) / 7);
}

TEST(SampleDisplay, BoundariesMarkedOnlyWhereVisible) {
    const BuildLayout layout = ThreeVariables();
    struct Case {
        int First;
        std::vector<int> Xs;
    } cases[] = {
        {0, {25 + 5 + 2 * 7, 25 + 5 + 6 * 7, 25 + 5 + 10 * 7}},
        // Column 2 lies at the left margin (not strictly right of it): no boundary there.
        {2, {25 + 5 + 4 * 7, 25 + 5 + 8 * 7}},
        {9, {25 + 5 + 1 * 7}},
        {10, {}},
    };
    // A boundary is drawn at each variable's end offset, at Left + 5 + (offset - First) * 7; with
    // First 2 the offset 6 lands at 25 + 5 + 4 * 7 = 58. An offset at or left of First is not
    // drawn, so First 10 hides all three.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.First);
        SampleDisplay d = Display(c.First);
        d.MarkBoundaries(layout);
        const DisplayScene scene = d.Scene(layout, nullptr, 0, 0, -1, -1, -1);
        std::vector<int> xs;
        for (const DisplayLine& l : scene.Lines) {
            EXPECT_EQ(l.Top, 240 + 6);
            EXPECT_EQ(l.Colour, DISPLAY_BLACK);
            xs.push_back(l.X);
        }
        EXPECT_EQ(xs, c.Xs);
        ASSERT_EQ(scene.Handles.size(), c.Xs.size());
        for (std::size_t i = 0; i < c.Xs.size(); ++i) {
            const int x = c.Xs[i];
            // Each handle is a triangle from (x - 5, 241) and (x + 5, 241) down to its tip (x,
            // 246), where the boundary line begins.
            const int expected[6] = {x - 5, 241, x + 5, 241, x, 246};
            EXPECT_TRUE(std::equal(expected, expected + 6, scene.Handles[i].Points));
        }
    }
    // Delimited layouts show where their columns end, with no handle to move them by.
    BuildLayout delimited = ThreeVariables();
    // Only FixedMode changes from the cases above: the three lines stay, but no handle is
    // produced.
    delimited.FixedMode = false;
    SampleDisplay d = Display();
    d.MarkBoundaries(delimited);
    const DisplayScene scene = d.Scene(delimited, nullptr, 0, 0, -1, -1, -1);
    EXPECT_EQ(scene.Lines.size(), 3u);
    EXPECT_TRUE(scene.Handles.empty());
}

TEST(SampleDisplay, NamesLineSetsEachNameInItsColumn) {
    BuildLayout layout = ThreeVariables();
    const struct {
        const char *a, *b, *c;
        const char* line;
    } cases[] = {
        {"x", "abc", "y", " x abc   y"},
        {"id", "town", "score", "idtownscor"},  // each cut to its column
        {"", "", "v", "         v"},
    };
    // Each name is right-aligned in its column and, when too long, keeps its leading characters:
    // "x" in [0,2) gives " x", "abc" in [2,6) gives " abc", "score" in [6,10) becomes "scor".
    for (const auto& c : cases) {
        layout.Variables[0].Name = c.a;
        layout.Variables[1].Name = c.b;
        layout.Variables[2].Name = c.c;
        EXPECT_EQ(SampleDisplay::NamesLine(layout), c.line) << c.line;
    }
}

TEST(SampleDisplay, CurrentVariableBandCutToTheView) {
    BuildLayout layout = ThreeVariables();
    // The third variable is skipped, so its band takes HIGHLIGHT_SKIP while a kept one gets
    // HIGHLIGHT_KEPT.
    layout.Variables[2].Type = TYPE_SKIP;
    struct Case {
        int First, Current;
        bool Shown;
        int X0, X1;
        unsigned Brush;
    } cases[] = {
        {0, 1, true, 25 + 5 + 2 * 7 + 1, 25 + 5 + 6 * 7, HIGHLIGHT_KEPT},
        {0, 2, true, 25 + 5 + 6 * 7 + 1, 25 + 5 + 10 * 7, HIGHLIGHT_SKIP},
        {4, 1, true, 25 + 5 + 1, 25 + 5 + 2 * 7, HIGHLIGHT_KEPT},
        {2, 0, false, 0, 0, 0},
        {0, -1, false, 0, 0, 0},
    };
    // The band runs from one pixel right of the begin boundary to the end boundary, clipped to the
    // view: with First 4, variable 1 over [2,6) starts at the margin, 25 + 5 + 1 = 31, and ends at
    // 25 + 5 + 2 * 7 = 44. A variable ending at or before First, or a Current of -1, gives no
    // band.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.First << " " << c.Current);
        const DisplayScene scene = Display(c.First).Scene(layout, nullptr, 0, 0, c.Current, -1, -1);
        ASSERT_EQ(scene.Bands.size(), c.Shown ? 1u : 0u);
        if (!c.Shown)
            continue;
        EXPECT_EQ(scene.Bands[0].X0, c.X0);
        EXPECT_EQ(scene.Bands[0].X1, c.X1);
        EXPECT_EQ(scene.Bands[0].Top, 241);
        EXPECT_EQ(scene.Bands[0].Brush, c.Brush);
    }
    EXPECT_EQ(HIGHLIGHT_SKIP, 130u);
    EXPECT_EQ(HIGHLIGHT_KEPT, 130u << 16);
}

TEST(SampleDisplay, FindVariableAtAndSampleText) {
    const BuildLayout layout = ThreeVariables();
    const SampleDisplay d = Display();
    struct Case {
        int X, Y, Expected;
    } cases[] = {
        {25, 240, 0},            // column 0 at the top-left corner
        {25 + 2 * 7, 300, 0},    // column 2, the shared boundary column: the left variable
        {25 + 3 * 7, 300, 1},    //
        {25 + 10 * 7, 300, 2},   // the last variable's end column still belongs to it
        {25 + 11 * 7, 300, -1},  // beyond the last variable
        {24, 300, -1},           // left of the display
        {100, 421, -1},          // below it
    };
    // Columns count from Left without the 5-pixel drawing margin, (x - 25) / 7, so x 25 + 3 * 7 is
    // column 3 and falls in [2,6); y 421 lies one past Bottom.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.X << "," << c.Y);
        EXPECT_EQ(d.FindVariableAt(layout, c.X, c.Y), c.Expected);
    }

    const std::string lines[] = {"names", "12 abc 3.5", "34 defghij"};
    SampleDisplay scrolled = Display(3);
    // With the arguments 1 and 3 the scene draws lines[1] and lines[2] and leaves out the names
    // line; from column 3, "12 abc 3.5" shows as "abc 3.5" at x 25 + 5, and rows step by the
    // 13-pixel cell from 260 to 273.
    const DisplayScene scene = scrolled.Scene(layout, lines, 1, 3, -1, -1, -1);
    ASSERT_EQ(scene.Texts.size(), 2u);
    EXPECT_EQ(scene.Texts[0].Text, "abc 3.5");
    EXPECT_EQ(scene.Texts[0].X, 30);
    EXPECT_EQ(scene.Texts[0].Y, 260);
    EXPECT_EQ(scene.Texts[1].Y, 273);
}

TEST(DialogLayout, DialogUnitsThroughBaseUnits) {
    const DialogLayout layout(6, 13);
    EXPECT_EQ(layout.Width(), 626);   // 417 * 6 / 4, rounded
    EXPECT_EQ(layout.Height(), 501);  // 308 * 13 / 8, rounded
    EXPECT_EQ(DialogLayout::AverageWidth(312), 6);
    const DialogControl* next = DialogLayout::Find(ID_NEXT);
    ASSERT_NE(next, nullptr);
    EXPECT_STREQ(next->Caption, "Next");
    // The caption is compared whole, its 18 trailing spaces included.
    EXPECT_EQ(std::string(DialogLayout::Find(ID_FIRST_LINE_NAMES)->Caption),
              "First Line Contains Column Names" + std::string(18, ' '));
    // Every control keeps inside the dialog and above the sample display.
    for (const DialogControl& c : DialogLayout::Controls()) {
        SCOPED_TRACE(c.Caption);
        const PixelRect r = layout.Rect(c);
        EXPECT_LE(r.X + r.Width, layout.Width());
        const DisplayRect display = SampleDisplay::RectFor(layout.Width(), layout.Height());
        // Controls whose top lies below the display's Bottom are exempt; any other must end above
        // the display's Top, so none overlaps the sample area.
        if (r.Y <= display.Bottom) {
            EXPECT_LT(r.Y + r.Height, display.Top);
        }
    }
}
