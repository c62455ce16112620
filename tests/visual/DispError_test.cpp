/*
 * Tests for DispError: reading and writing the error-history block, choosing a grid scale,
 * computing the layout, mapping values to pixels and scrolling. The helpers build the block byte
 * by byte, so each test states the exact input the reader sees. Written serialises a history back
 * so it can be compared with its source. Sandbox captures the log text, so refused reads can be
 * checked for their message.
 */
#include "classlib/visual/DispError.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "classlib/base/ByteReader.h"
#include "tests/support/TestSupport.h"

namespace {

// The error the plot's top edge stands for (zero sits one division above the bottom).
double TopValue(const DispError::Layout& l, const DispError::Grid& g) {
    // Example: range 1.0 gives span 1.5 over 5 divisions of 44 pixels, so the top edge is 1.5 *
    // (220 - 44) / 220 = 1.2.
    return g.Span * (l.PlotHeight - g.DivisionHeight) / l.PlotHeight;
}

// The error-history block: length 14, "**ErrorFile**" and its zero byte, P, steps, P values.
std::string ErrorBlock(std::int32_t steps, const std::vector<double>& values) {
    // Bytes 0..3 hold the length, 4..17 the signature, 18..21 the point count P and 22..25 the
    // steps per point; the doubles start at offset 26. The broken-field cases below poke these
    // offsets directly.
    ByteWriter w;
    w.WriteInt32(14);
    // 14 bytes: the 13 characters of the literal plus its terminating zero, matching the length
    // written just before.
    w.WriteBytes("**ErrorFile**", 14);
    w.WriteInt32(static_cast<std::int32_t>(values.size()));
    w.WriteInt32(steps);
    for (double v : values)
        w.WriteDouble(v);
    return w.Buffer();
}

ByteReader ReaderOf(const std::string& bytes) {
    // Each test keeps the byte string in a named local for the whole time the reader is used.
    return ByteReader({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

std::string Written(const DispError& e) {
    ByteWriter w;
    e.WriteErrorFile(w);
    return w.Buffer();
}

TEST(DispError, ReadKeepsValuesExtremesAndWritesTheSameBytes) {
    // All four values are positive, so the maximum rises to 0.75 while the minimum stays at its
    // starting 0.
    const std::string block = ErrorBlock(25, {0.5, 0.25, 0.75, 0.125});
    DispError e;
    ByteReader r = ReaderOf(block);
    ASSERT_EQ(e.ReadErrorFile(r), 0);
    EXPECT_EQ(e.StorageSize, 4);
    EXPECT_EQ(e.FileCounter, 4);
    EXPECT_EQ(e.StepsPerPoint, 25);
    EXPECT_EQ(e.Maximum, 0.75);
    EXPECT_EQ(e.Minimum, 0.0);  // the minimum starts at 0 and only falls
    // The round trip must reproduce the block byte for byte, including the steps field of 25.
    EXPECT_EQ(Written(e), block);

    // All values are negative, so this time the maximum stays at 0 and only the minimum moves.
    DispError negative;
    const std::string negativeBlock = ErrorBlock(1, {-0.5, -0.25});
    ByteReader r2 = ReaderOf(negativeBlock);
    ASSERT_EQ(negative.ReadErrorFile(r2), 0);
    EXPECT_EQ(negative.Maximum, 0.0);
    EXPECT_EQ(negative.Minimum, -0.5);
}

TEST(DispError, NewPlotWritesAnEmptyHistoryWithOneStepPerPoint) {
    DispError e;
    // A new plot has 5000 slots, yet it writes a point count of 0: the count written follows the
    // points filled, not the storage size.
    EXPECT_EQ(e.StorageSize, 5000);
    EXPECT_EQ(e.ErrorArray.size(), 5000u);
    EXPECT_EQ(Written(e), ErrorBlock(1, {}));
}

TEST(DispError, EmptyHistoryScrollsNowhere) {
    DispError e;
    const std::string block = ErrorBlock(3, {});
    ByteReader r = ReaderOf(block);
    ASSERT_EQ(e.ReadErrorFile(r), 0);
    EXPECT_EQ(e.StorageSize, 0);
    // With 0 points and 645 visible columns, the scroll maximum is 0 - 645; the clamp still pulls
    // any position back to 0.
    EXPECT_EQ(e.ScrollMaximum(645), -645);
    EXPECT_EQ(e.FirstShown(645), 0);
    EXPECT_EQ(e.ClampPosition(10, 645), 0);
}

void Put32(std::string& b, std::size_t at, std::int32_t v) {
    std::memcpy(&b[at], &v, 4);
}

// Each case damages one field of a good three-point block. The read must return -1 and keep the
// default history: 5000 slots and no points counted. A bad signature is refused without a log
// line.
TEST(DispError, EachBrokenFieldIsRefusedAndTheOldHistoryKept) {
    const std::string good = ErrorBlock(2, {0.5, 0.25, 0.75});
    struct Case {
        const char* What;
        std::function<void(std::string&)> Break;
        const char* Log;
    };
    const Case cases[] = {
        {"length 13", [](std::string& b) { Put32(b, 0, 13); },
         "DispError::ReadErrorFile() - Length Read: 13, Expected Length: 14\n"},
        {"length 1000", [](std::string& b) { Put32(b, 0, 1000); },
         "DispError::ReadErrorFile() - Length Read: 1000, Expected Length: 14\n"},
        {"signature", [](std::string& b) { b[6] = 'e'; }, ""},
        {"negative point count", [](std::string& b) { Put32(b, 18, -1); },
         "DispError::ReadErrorFile() - Point count -1 exceeds the block\n"},
        {"point count beyond the block", [](std::string& b) { Put32(b, 18, 4); },
         "DispError::ReadErrorFile() - Point count 4 exceeds the block\n"},
        {"no steps field", [](std::string& b) { b.resize(22); },
         "DispError::ReadErrorFile() - Point count 3 exceeds the block\n"},
        {"empty", [](std::string& b) { b.clear(); },
         "DispError::ReadErrorFile() - Length Read: 0, Expected Length: 14\n"},
    };
    for (const Case& c : cases) {
        // A sandbox per case, so that LogText holds only this case's message.
        Sandbox box;
        std::string bytes = good;
        c.Break(bytes);
        DispError e;
        ByteReader r = ReaderOf(bytes);
        EXPECT_EQ(e.ReadErrorFile(r), -1) << c.What;
        EXPECT_EQ(e.StorageSize, 5000) << c.What;
        EXPECT_EQ(e.FileCounter, 0) << c.What;
        EXPECT_EQ(box.LogText(), c.Log) << c.What;
    }
}

TEST(DispError, DivisionsAndScales) {
    struct Division {
        int Height, Count;
    };
    // The count steps up above heights 200 and 400: 200 gives 3, 201 gives 5, 400 gives 5, 401
    // gives 10.
    for (Division d : {Division{200, 3}, Division{201, 5}, Division{400, 5}, Division{401, 10}}) {
        EXPECT_EQ(DispError::DivisionCount(d.Height), d.Count) << d.Height;
    }
    // Plot height 220: 5 divisions.
    const DispError::Layout l = DispError::ComputeLayout(750, 300);
    struct Scale {
        double Range;
        double Step;
        const char* Format;
    };
    // The top line stands for 4 of the 5 divisions: the scale holds the range there.
    const Scale scales[] = {
        {0.0008, 0.001 / 5, "%4.4f"},
        {0.00081, 0.01 / 5, "%4.3f"},
        {0.05, 0.1 / 5, "%4.2f"},
        {0.15, 0.2 / 5, "%4.2f"},
        {1.0, 1.5 / 5, "%4.2f"},
        {9.5, 12.0 / 5, "%4.2f"},
        // Above the table the span follows the range instead of stopping at 1.0.
        {9.7, 25.0 / 5, "%4.1f"},
        {20.0, 25.0 / 5, "%4.1f"},
        {20.5, 50.0 / 5, "%4.1f"},
        {48.0, 100.0 / 5, "%4.1f"},
        {80.0, 100.0 / 5, "%4.1f"},
        {81.0, 250.0 / 5, "%4.1f"},
        {800.0, 1000.0 / 5, "%4.1f"},
        {801.0, 2500.0 / 5, "%4.1f"},
    };
    // Example: range 9.5 takes span 12 (step 2.4), whose top is 12 * 176 / 220 = 9.6, just enough.
    // Range 9.7 needs span 25, whose top is 20.
    for (const Scale& s : scales) {
        const DispError::Grid g = DispError::ComputeGrid(l, s.Range, 0.0);
        EXPECT_EQ(g.Step, s.Step) << s.Range;
        EXPECT_STREQ(g.Format, s.Format) << s.Range;
        EXPECT_LE(s.Range, TopValue(l, g) + 1e-9) << s.Range;
    }
    // Errors from 40 to 48: the plot is drawn from zero, so it holds 48, not the range 8.
    const DispError::Grid high = DispError::ComputeGrid(l, 48.0, 40.0);
    EXPECT_LE(48.0, TopValue(l, high));
}

TEST(DispError, LayoutGridAndValueRows) {
    const DispError::Layout l = DispError::ComputeLayout(750, 300);
    // The 750 x 300 window gives a plot from x 67 to 712 and y 25 to 245; the scroll bar sits one
    // row below the plot, and one column is drawn per point.
    EXPECT_EQ(l.PlotWidth, 645);
    EXPECT_EQ(l.PlotHeight, 220);
    EXPECT_EQ(l.PlotLeft, 67);
    EXPECT_EQ(l.PlotTop, 25);
    EXPECT_EQ(l.ScrollY, 246);
    EXPECT_EQ(l.VisibleCount, 645);

    // Range 1.0: step 0.3 per 44-pixel division; lines at 201, 157, 113, 69 (25 is the top).
    const DispError::Grid g = DispError::ComputeGrid(l, 1.0, 0.0);
    ASSERT_EQ(g.Lines.size(), 4u);
    EXPECT_EQ(g.Lines[0].Y, 201);
    EXPECT_EQ(g.Lines[0].Label, "0.00");
    EXPECT_EQ(g.Lines[3].Y, 69);
    EXPECT_EQ(g.Lines[3].Label, "0.90");
    EXPECT_DOUBLE_EQ(g.Span, 0.3 * 5);
    EXPECT_EQ(DispError::ValueToY(l, g, 0.0), 201);
    // 0.75 * 220 / 1.5 = 110 pixels above the zero line at 201.
    EXPECT_EQ(DispError::ValueToY(l, g, 0.75), 201 - 110);
    EXPECT_EQ(DispError::ValueToY(l, g, 100.0), 25);  // above the plot: on its top edge
    // Clamped to the bottom edge, 25 + 220.
    EXPECT_EQ(DispError::ValueToY(l, g, -100.0), 245);
    // A plot too low for one pixel per division has no lines and does not loop.
    const DispError::Grid flat =
        DispError::ComputeGrid(DispError::ComputeLayout(750, 82), 1.0, 0.0);
    EXPECT_TRUE(flat.Lines.empty());
}

TEST(DispError, ScrollingKeepsTheLastValueInTheLastColumn) {
    std::vector<double> values(1000, 0.1);
    DispError e;
    const std::string block = ErrorBlock(10, values);
    ByteReader r = ReaderOf(block);
    ASSERT_EQ(e.ReadErrorFile(r), 0);
    // 1000 points minus 645 columns leaves 355 scroll positions.
    EXPECT_EQ(e.ScrollMaximum(645), 355);
    EXPECT_EQ(e.ClampPosition(5000, 645), 355);
    EXPECT_EQ(e.ClampPosition(-3, 645), 0);
    // A request of 400 clamps to 355, so the columns show points 355..999.
    e.ErrorArrayIndex = e.ClampPosition(400, 645);
    EXPECT_EQ(e.FirstShown(645) + 645 - 1, 999);
    // The position is counted in training steps: 355 points of 10 steps each.
    EXPECT_EQ(e.PositionText(), "Position: 3550");
}

}  // namespace
