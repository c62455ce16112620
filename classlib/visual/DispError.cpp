#include "classlib/visual/DispError.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "classlib/base/ByteReader.h"
#include "classlib/base/Routines.h"

namespace {

constexpr std::int32_t SIGNATURE_LENGTH = 14;
constexpr char ERROR_SIGNATURE[] = "**ErrorFile**";
static_assert(sizeof ERROR_SIGNATURE == SIGNATURE_LENGTH);

struct ScaleRow {
    double UpTo;
    double Range;
    const char* Format;
};

// Step per division is Range / n for the first row whose UpTo the value range does not exceed.
constexpr ScaleRow SCALE_TABLE[] = {
    {0.001, 0.001, "%4.4f"}, {0.01, 0.01, "%4.3f"}, {0.1, 0.1, "%4.2f"},
    {0.2, 0.2, "%4.2f"},     {0.5, 0.5, "%4.2f"},   {1.5, 1.5, "%4.2f"},
    {3.0, 3.0, "%4.2f"},     {6.0, 6.0, "%4.2f"},   {12.0, 12.0, "%4.2f"},
};

// Above the table the plot height stands for 25, 50, 100, 250, 500, 1000 ...: the smallest of
// these the range does not exceed, so large errors stay inside the plot instead of on its top
// edge. A range beyond every double (infinity, not a number) gets the last one reached.
double LargeRange(double range) {
    constexpr double FACTORS[] = {2.0, 2.0, 2.5};
    double span = 25.0;
    for (int i = 0; range > span && span < 1e300; ++i)
        span *= FACTORS[i % 3];
    return span;
}

}  // namespace

DispError::DispError() : ErrorArray(DEFAULT_STORAGE, 0.0) {}

int DispError::ReadErrorFile(ByteReader& in) {
    Maximum = 0.0;
    Minimum = 0.0;
    std::int32_t length = 0;
    if (!in.ReadInt32(length) || length != SIGNATURE_LENGTH) {
        LogF("DispError::ReadErrorFile() - Length Read: %d, Expected Length: %d\n", length,
             SIGNATURE_LENGTH);
        return -1;
    }
    std::string signature;
    if (!in.ReadFixedText(signature, SIGNATURE_LENGTH) || signature != ERROR_SIGNATURE)
        return -1;

    std::int32_t points = 0;
    std::int32_t steps = 0;
    in.ReadInt32(points);
    in.ReadInt32(steps);
    if (in.Failed() || points < 0 || std::uint64_t(points) > in.Remaining() / 8) {
        LogF("DispError::ReadErrorFile() - Point count %d exceeds the block\n", points);
        return -1;
    }
    std::vector<double> values(std::size_t(points), 0.0);
    for (double& v : values) {
        in.ReadDouble(v);
        if (v > Maximum)
            Maximum = v;
        if (v < Minimum)
            Minimum = v;
    }
    ErrorArray = std::move(values);
    StorageSize = points;
    FileCounter = points;
    StepsPerPoint = steps;
    ErrorArrayIndex = 0;
    return 0;
}

void DispError::WriteErrorFile(ByteWriter& out) const {
    const int count = std::clamp(FileCounter, 0, static_cast<int>(ErrorArray.size()));
    out.WriteInt32(SIGNATURE_LENGTH);
    out.WriteBytes(ERROR_SIGNATURE, SIGNATURE_LENGTH);
    out.WriteInt32(count);
    out.WriteInt32(StepsPerPoint);
    for (int i = 0; i < count; ++i)
        out.WriteDouble(ErrorArray[std::size_t(i)]);
}

DispError::Layout DispError::ComputeLayout(int clientWidth, int clientHeight) {
    Layout l;
    l.PlotWidth = clientWidth - 3 * SIDE_MARGIN - SIDE_MARGIN / 2;
    l.PlotHeight = clientHeight - TOP_MARGIN - 3 * TOP_MARGIN;
    l.PlotLeft = (clientWidth - l.PlotWidth) / 2 + SIDE_MARGIN - SIDE_MARGIN / 2;
    l.PlotTop = (clientHeight - l.PlotHeight) / 2 - TOP_MARGIN / 2 - 5;
    l.ScrollX = l.PlotLeft;
    l.ScrollY = l.PlotTop + l.PlotHeight + 1;
    l.ScrollWidth = l.PlotWidth;
    l.VisibleCount = std::max(l.PlotWidth, 0);
    return l;
}

int DispError::DivisionCount(int plotHeight) {
    if (plotHeight > 400)
        return 10;
    if (plotHeight > 200)
        return 5;
    return 3;
}

DispError::Grid DispError::ComputeGrid(const Layout& layout, double maximum, double minimum) {
    Grid g;
    g.Divisions = DivisionCount(layout.PlotHeight);
    g.DivisionHeight = layout.PlotHeight / g.Divisions;
    // Zero sits one division above the bottom, so the plot's top stands for (n - 1) of the n
    // divisions of the scale: the scale is chosen to hold the largest error there.
    const double largest = std::max(maximum - minimum, maximum);
    const double needed = largest * g.Divisions / std::max(g.Divisions - 1, 1);
    g.Step = LargeRange(needed) / g.Divisions;
    g.Format = "%4.1f";
    for (const ScaleRow& row : SCALE_TABLE) {
        if (needed <= row.UpTo) {
            g.Step = row.Range / g.Divisions;
            g.Format = row.Format;
            break;
        }
    }
    // A plot too low for one division has no lines; without this guard the line loop below
    // would never pass the top.
    if (g.DivisionHeight <= 0) {
        g.Span = g.Step;
        return g;
    }
    const int bottom = layout.PlotBottom();
    int k = 1;
    for (; bottom - k * g.DivisionHeight > layout.PlotTop; ++k) {
        char text[64];
        std::snprintf(text, sizeof text, g.Format, (k - 1) * g.Step);
        g.Lines.push_back({bottom - k * g.DivisionHeight, text});
    }
    const int labelled = static_cast<int>(g.Lines.size());
    const int yLast = bottom - (labelled + 1) * g.DivisionHeight;
    g.Span = g.Step * (labelled + 1) - g.Step * (layout.PlotTop - yLast) / layout.PlotHeight;
    return g;
}

int DispError::ValueToY(const Layout& layout, const Grid& grid, double value) {
    double rise = layout.PlotHeight * value / grid.Span;
    // A value far outside the plot (or not a number) must not overflow the conversion; it is
    // drawn on the edge it lies beyond.
    if (!(rise == rise))
        rise = 0.0;
    rise = std::clamp(rise, -1.0e6, 1.0e6);
    const int y = layout.PlotBottom() - grid.DivisionHeight - static_cast<int>(rise);
    return std::clamp(y, layout.PlotTop, std::max(layout.PlotTop, layout.PlotBottom()));
}

int DispError::FirstShown(int visibleCount) const {
    return std::max(std::min(ErrorArrayIndex, StorageSize - visibleCount), 0);
}

int DispError::ClampPosition(int position, int visibleCount) const {
    return std::max(std::min(position, StorageSize - visibleCount), 0);
}

std::string DispError::PositionText() const {
    char text[64];
    std::snprintf(text, sizeof text, "Position: %ld",
                  static_cast<long>(ErrorArrayIndex) * static_cast<long>(StepsPerPoint));
    return text;
}
