/*
 * BarPlot keeps the data, ranges and labels given by its setters. DoPlot turns fractions of the
 * window size into the overall rectangle and the plot area inside it. ComputeAxes lays its labels
 * and legend out from that area, so DoPlot must run before it. Bars needs only the rectangle it is
 * handed. The free functions format the statistics shown under a variable's histogram.
 */
#include "classlib/visual/BarPlot.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int TICKS = 5;
constexpr int LEGEND_GAP = 50;
constexpr int STATS_X1 = 60;
constexpr int STATS_X2 = 260;
}  // namespace

void BarPlot::SetData(const std::array<std::int32_t, 10>& counts) {
    // The ten counts become doubles; until this is called Values_ is empty and no bars or legend
    // are produced.
    Values_.assign(counts.begin(), counts.end());
}

std::vector<PlotBox> BarPlot::Bars(const PlotRect& r, bool filled) const {
    std::vector<PlotBox> bars;
    const int n = static_cast<int>(Values_.size());
    // The negated test also rejects a NaN or reversed y range.
    if (n == 0 || !(YHigh_ > YLow_))
        return bars;
    // Integer division, so any remainder is left blank right of the last bar: width 105 with 10
    // bars gives 10-pixel bars and 5 pixels unused.
    const int b = r.Width / n;
    for (int i = 0; i < n; ++i) {
        const double share = (Values_[std::size_t(i)] - YLow_) / (YHigh_ - YLow_);
        // Example with y range 0..50, value 20 and height 100: share 0.4, rise 40. Zero or
        // negative rises draw nothing.
        const int rise = static_cast<int>(std::clamp(share, -1.0, 1.0) * r.Height);
        if (rise <= 0)
            continue;
        bars.push_back({{r.X + i * b, r.Y + r.Height - rise, b, rise}, PaletteColor(i), filled});
    }
    return bars;
}

PlotRect BarPlot::BarFrame(const PlotRect& r) {
    return {r.X - 1, r.Y - 1, r.Width + 2, r.Height + 2};
}

void BarPlot::DoPlot(double fx, double fy, double fw, double fh) {
    // Fractions of the size are truncated to whole pixels.
    Overall_ = {static_cast<int>(fx * Width_), static_cast<int>(fy * Height_),
                static_cast<int>(fw * Width_), static_cast<int>(fh * Height_)};
    const int w = Overall_.Width, h = Overall_.Height;
    // The plot area starts 20% in from the left and 10% down, and is 70% of the width and height,
    // leaving room for labels and the legend.
    Area_ = {Overall_.X + static_cast<int>(0.2 * w), Overall_.Y + static_cast<int>(0.1 * h),
             static_cast<int>(0.7 * w), static_cast<int>(0.7 * h)};
}

int BarPlot::ScalePower(double low, double high) {
    double m = std::max(high, std::fabs(low));
    int k = 0;
    // The bound keeps a corrupt range (infinity) from looping.
    if (m >= 10.0) {
        // 250 becomes 25 then 2.5, so k is 2; exactly 10 gives 0 and 100 gives 1. A NaN range
        // fails every comparison and gives 0.
        while (m > 10.0 && k < 300) {
            m /= 10.0;
            ++k;
        }
    }
    return k;
}

BarPlot::Axes BarPlot::ComputeAxes(int t, int cw) const {
    Axes a;
    const PlotRect& o = Overall_;
    const int px = Area_.X, py = Area_.Y, pw = Area_.Width, ph = Area_.Height;
    const int letters = static_cast<int>(YLabel_.size());
    for (int i = 0; i < letters; ++i) {
        // The y label is written one letter per line, stacked about the vertical middle of the
        // area.
        a.Texts.push_back({o.X + cw, py + ph / 2 - letters * t / 2 + i * t,
                           std::string(1, YLabel_[std::size_t(i)]), TextAnchor::Left});
    }
    for (int i = 0; i <= TICKS; ++i) {
        a.Texts.push_back(
            {px - cw, py + ph - i * (ph / TICKS), FormatText("%d ", i * 20), TextAnchor::Right});
    }
    a.ScalePower = ScalePower(XLow_, XHigh_);
    const double scale = std::pow(10.0, a.ScalePower);
    // The multiplier shown in the "(X %d)" labels is 10^k as an integer.
    const int power = static_cast<int>(scale);
    const int under = py + ph + t / 2;
    a.Texts.push_back({px, under, FormatText("%4.2f", XLow_ / scale), TextAnchor::Center});
    a.Texts.push_back({px + pw / 2, under, FormatText("%4.2f", ((XHigh_ + XLow_) / 2) / scale),
                       TextAnchor::Center});
    a.Texts.push_back({px + pw, under, FormatText("%4.2f", XHigh_ / scale), TextAnchor::Center});
    a.Texts.push_back({px + pw / 2, under + t, FormatText("(X %d)", power), TextAnchor::Center});
    a.Texts.push_back({px + pw / 2, o.Y + t, Title_, TextAnchor::Center});

    const int n = static_cast<int>(Values_.size());
    if (n == 0)
        return a;
    const int x0 = px + pw + LEGEND_GAP;
    const int step = ph / n;
    a.Texts.push_back({x0 + 35, py - 20, "Counts"});
    a.Texts.push_back({x0 + 110, py - 20, "Range"});
    long total = 0;
    for (int i = 0; i < n; ++i) {
        const int row = py + 20 + i * step;
        const int count = static_cast<int>(Values_[std::size_t(i)]);
        total += count;
        a.Squares.push_back({{x0, row, 10, 10}, PaletteColor(i), true});
        a.Texts.push_back({x0 + 35, row - 2, FormatText("%6d", count)});
        // The two lines make a "<" opening right, from the row's square towards the range column.
        a.Lines.push_back({x0 + 70, row + 5, x0 + 100, row - 5});
        a.Lines.push_back({x0 + 70, row + 5, x0 + 100, row + 15});
    }
    for (int i = 0; i <= n; ++i) {
        // n + 1 boundaries split the x range evenly: 0..100 with 10 bars gives 0, 10, ..., 100.
        const double limit = XLow_ + i * (XHigh_ - XLow_) / n;
        a.Texts.push_back({x0 + 110, py + 5 + i * step, FormatText("%5.2f", limit / scale)});
    }
    const int last = py + 5 + (n + 1) * step;
    a.Texts.push_back({x0 + 110, last, FormatText("(X %d)", power)});
    a.Texts.push_back({x0 - 15, last, "Total = "});
    a.Texts.push_back({x0 + 35, last, FormatText("%6d", static_cast<int>(total))});
    return a;
}

const char* StatisticsFormat(const StatisticsValues& s) {
    // The largest of the four signed values picks the precision: 250 gives "%5.1f" and 5 gives
    // "%4.3f".
    const double m = std::max({s.StdDev, s.Mean, s.Max, s.Min});
    if (m < 10)
        return "%4.3f";
    if (m < 100)
        return "%5.2f";
    if (m < 1000)
        return "%5.1f";
    if (m < 10000)
        return "%5.0f";
    return "%5.2E";
}

std::vector<PlotText> StatisticsTexts(const StatisticsValues& segment, const StatisticsValues& base,
                                      int top, int lineHeight) {
    // The format chosen from the segment is also used for the population column, so both columns
    // line up.
    const char* format = StatisticsFormat(segment);
    auto value = [format](const char* label, double v) {
        char number[64];
        // The format is one of StatisticsFormat's and takes exactly one double.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        std::snprintf(number, sizeof number, format, v);
#pragma GCC diagnostic pop
        return std::string(label) + number;
    };
    std::vector<PlotText> texts;
    texts.push_back({STATS_X1, top, "This Segment."});
    texts.push_back({STATS_X2, top, "Entire Population."});
    // Pairing each label with a member pointer lets one loop fill both columns.
    const struct {
        const char* Label;
        double StatisticsValues::*Field;
    } lines[] = {{"Mean      ", &StatisticsValues::Mean},
                 {"Max       ", &StatisticsValues::Max},
                 {"Min       ", &StatisticsValues::Min}};
    for (int i = 0; i < 3; ++i) {
        // Rows start two line heights below the headers; the standard deviation only affects the
        // format and is not printed.
        const int y = top + (i + 2) * lineHeight;
        texts.push_back({STATS_X1, y, value(lines[i].Label, segment.*lines[i].Field)});
        texts.push_back({STATS_X2, y, value(lines[i].Label, base.*lines[i].Field)});
    }
    return texts;
}
