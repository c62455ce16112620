/*
 * Lays out a scatter plot without a window. The ranges come from the profile's adjusted real
 * extremes, and the axis labels and ticks are placed in the plot area that FrequencyPlot lays out.
 * A Mapper, built from those ranges and the Plot rectangle that Compute returns, turns a record's
 * two values into a cross centre. ReadPoints opens the file through its own BdfFile, maps every
 * line through the Mapper and hands each centre to a callback. PointAlpha fades the crosses when
 * the records outnumber what the plot area can hold apart.
 */
#include "ClassProfile/core/ScatterPlot.h"

#include <algorithm>
#include <cmath>

#include "ClassProfile/core/FrequencyPlot.h"
#include "classlib/base/DiagnosticLog.h"
#include "classlib/mining/BdfFile.h"
#include "classlib/mining/Profile.h"

ScatterPlot::Ranges ScatterPlot::RangesOf(const Profile& profile, int x, int y) {
    return {profile.GetAdjMinReal(x), profile.GetAdjMaxReal(x), profile.GetAdjMinReal(y),
            profile.GetAdjMaxReal(y)};
}

int ScatterPlot::AxisScale(double lo, double hi) {
    // The larger of the span and |lo| is passed on. For example, a range of 1000..1010 passes 1000
    // rather than 10.
    return FrequencyPlot::AxisScale(std::max(hi - lo, std::fabs(lo)));
}

bool ScatterPlot::LogEmptyRanges(const Ranges& r, const std::string& xName,
                                 const std::string& yName) {
    bool empty = false;
    const struct {
        double lo, hi;
        const std::string& name;
    } axes[] = {{r.XLo, r.XHi, xName}, {r.YLo, r.YHi, yName}};
    for (const auto& a : axes) {
        // Written as !(hi > lo), this test also catches reversed or NaN bounds, not only equal
        // ones. Both axes are checked, so each empty one gets its own log line.
        if (!(a.hi > a.lo)) {
            LogF("ScatterPlot - Empty range of %s: its points are drawn at the origin\n",
                 a.name.c_str());
            empty = true;
        }
    }
    return empty;
}

ScatterPlot::Axes ScatterPlot::Compute(const Ranges& r, const std::string& xName,
                                       const std::string& yName, int width, int height) {
    Axes a;
    a.Plot = FrequencyPlot::PlotArea(width, height);
    const int left = a.Plot.X, top = a.Plot.Y;
    const int plotWidth = a.Plot.Width, plotHeight = a.Plot.Height;
    const int bottom = top + plotHeight;
    // A non-positive plot area returns only Plot, with both scales at 1, before any division by
    // plotWidth or plotHeight.
    if (plotWidth <= 0 || plotHeight <= 0)
        return a;
    a.Texts.push_back(
        {left + plotWidth / 2 - 50, top - 20, FormatText("%s - %s", xName.c_str(), yName.c_str())});
    a.XScale = AxisScale(r.XLo, r.XHi);
    a.YScale = AxisScale(r.YLo, r.YHi);
    // Labels run every 20 pixels from the bottom up, bottom included; a plot 100 high gets 6 of
    // them.
    for (int k = 0; k <= plotHeight / 20; ++k) {
        const int y = bottom - 20 * k;
        // For example, with YLo 0, YHi 50 and plotHeight 100, k = 1 lies 20 pixels up and shows 10
        // divided by YScale. The scale is then named in the axis title as "(X scale)".
        const double value = (r.YLo + double(bottom - y) / plotHeight * (r.YHi - r.YLo)) / a.YScale;
        a.Texts.push_back({left - 45, y - 10, FormatText("%5.2f", value)});
        a.Ticks.push_back({left - 5, y, left, y});
    }
    a.Texts.push_back({left - 50, top - 20, FormatText("%s (X %d)", yName.c_str(), a.YScale)});
    // X ticks are 40 pixels apart, but their count is plotWidth / 41. A plot 400 wide gets 9
    // ticks, from 0 to 320 pixels right of the left edge.
    for (int k = 0; k < plotWidth / 41; ++k) {
        const int x = left + 40 * k;
        const double value = (r.XLo + double(x - left) / plotWidth * (r.XHi - r.XLo)) / a.XScale;
        a.Texts.push_back({x - 17, bottom + 5, FormatText("%5.2f", value)});
        a.Ticks.push_back({x, bottom + 5, x, bottom});
    }
    a.Texts.push_back(
        {left + plotWidth / 2 - 70, bottom + 25, FormatText("%s (X %d)", xName.c_str(), a.XScale)});
    return a;
}

ScatterPlot::Mapper::Mapper(const Ranges& r, const PlotRect& plot)
    : XLo_(r.XLo),
      YLo_(r.YLo),
      // An empty range is never divided by: every point lies on that axis's origin.
      XRange_(r.XHi > r.XLo ? r.XHi - r.XLo : 0.0),
      YRange_(r.YHi > r.YLo ? r.YHi - r.YLo : 0.0),
      Width_(plot.Width),
      Height_(plot.Height),
      Left_(plot.X),
      Bottom_(plot.Y + plot.Height) {}

int ScatterPlot::PointAlpha(long records, const PlotRect& plot) {
    constexpr long CROSS_PIXELS = 7;
    // Negative sizes count as 0, and the product is taken in long.
    const long area = long(std::max(plot.Width, 0)) * std::max(plot.Height, 0);
    if (records * CROSS_PIXELS <= area)
        return 255;
    // For example, an area of 7000 pixels with 2000 records needs 14000, so the alpha is 255 ×
    // 7000 / 14000 = 127. A million records would give 1, raised to MIN_ALPHA.
    return std::max(MIN_ALPHA, int(255 * area / (records * CROSS_PIXELS)));
}

void ScatterPlot::Cross(int cx, int cy, PlotLine& across, PlotLine& down) {
    across = {cx - 1, cy, cx + 2, cy};
    down = {cx, cy - 1, cx, cy + 2};
}

int ScatterPlot::ReadPoints(const std::string& path, int x, int y, const Mapper& mapper,
                            const std::function<void(int, int)>& point) {
    BdfFile file(path);
    // A file that cannot be opened ends the call before the callback ever runs.
    if (file.Open() != 0) {
        LogF("ScatterPlot::ReadPoints() - Error opening source %s\n", path.c_str());
        return -1;
    }
    char status = 0;
    int cx = 0, cy = 0;
    // The loop runs until ReadNextLine returns a negative value, so the callback is called once
    // per line read, in file order.
    while (file.ReadNextLine(0) >= 0) {
        mapper.Map(file.GetReal(x, status), file.GetReal(y, status), cx, cy);
        point(cx, cy);
    }
    return 0;
}
