#include "ClassProfile/core/FrequencyPlot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ClassProfile/core/PlotDefinition.h"
#include "classlib/base/DiagnosticLog.h"
#include "classlib/mining/BdfFile.h"
#include "classlib/mining/Profile.h"

namespace {
constexpr PlotColor BAR_COLORS[] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                                    {255, 0, 255}, {255, 255, 0}, {125, 0, 125},
                                    {0, 125, 125}, {125, 125, 0}, {0, 255, 255}};
constexpr int BAR_COLOR_COUNT = sizeof BAR_COLORS / sizeof BAR_COLORS[0];
// The profile's histogram runs this far beyond the base extremes.
constexpr double PROFILE_BIN_MARGIN = 0.001;

// n + 1 edges from lo to hi, the last exactly hi.
std::vector<double> EvenEdges(double lo, double hi, int n) {
    std::vector<double> edges;
    const double step = (hi - lo) / n;
    for (int k = 0; k < n; ++k)
        edges.push_back(lo + k * step);
    edges.push_back(hi);
    return edges;
}

// Counts every record that is not deleted; values of every status count.
int CountFromFile(const std::string& path, int variable, int type, FrequencyPlot::Bins& bins) {
    BdfFile file(path);
    if (file.Open() != 0) {
        LogF("CalcView::PlotBins - Error opening source\n");
        return -1;
    }
    char status = 0;
    while (file.ReadNextLine(1) >= 0) {
        const double value = type == BdfFile::TYPE_INT ? double(file.GetInt(variable, status))
                                                       : file.GetReal(variable, status);
        const int k = FrequencyPlot::BinOf(bins.Edges, value);
        if (k >= 0)
            ++bins.Counts[k];
    }
    return 0;
}
}  // namespace

int FrequencyPlot::BinOf(const std::vector<double>& edges, double value) {
    const int n = int(edges.size()) - 1;
    if (n < 1 || !(value >= edges.front() && value <= edges.back()))
        return -1;
    // Start a little below the bin the arithmetic names, so rounding never skips the first
    // bin whose range holds the value (a value on an edge belongs to the lower bin).
    const double step = edges[1] - edges[0];
    int k = 0;
    if (step > 0)
        k = std::clamp(int((value - edges[0]) / step) - 2, 0, n - 1);
    for (; k < n; ++k) {
        if (edges[k] <= value && value <= edges[k + 1])
            return k;
    }
    return -1;
}

int FrequencyPlot::CalcBins(const Profile& profile, const std::string& path, int variable, int n,
                            std::optional<double> minValue, std::optional<double> maxValue,
                            Bins& bins) {
    const int type = profile.GetType(variable);
    if (!PlotDefinition::IsNumericType(type)) {
        LogF("FrequencyPlot::CalcBins() - Variable %d is not numeric\n", variable);
        return -1;
    }
    if (n <= 2) {
        LogF("Bin Count is 2 or less\n");
        return -1;
    }
    bins = Bins();
    bins.Counts.assign(n, 0);
    double lo = profile.GetBaseMinReal(variable);
    double hi = profile.GetBaseMaxReal(variable);
    if (minValue && *minValue > lo)
        lo = *minValue;
    if (maxValue && *maxValue < hi)
        hi = *maxValue;
    bins.Lo = lo;
    bins.Hi = hi;
    if (n == Profile::GetBinCount() && !minValue && !maxValue) {
        // The profile's own bins, which reach a little beyond both extremes.
        bins.Edges = EvenEdges(lo - PROFILE_BIN_MARGIN, hi + PROFILE_BIN_MARGIN, n);
        for (int k = 0; k < n; ++k)
            bins.Counts[k] = std::max(profile.GetBinValue(variable, k), 0);
        return 0;
    }
    // n bins from lo to hi: the last one ends at hi and holds the records at the maximum.
    bins.Edges = EvenEdges(lo, hi, n);
    bins.FromFile = true;
    return CountFromFile(path, variable, type, bins);
}

int FrequencyPlot::AxisScale(double m) {
    int scale = 1;
    m = std::fabs(m);
    if (!std::isfinite(m))
        return scale;
    while (m > 10) {
        m /= 10;
        scale *= 10;
    }
    return scale;
}

PlotRect FrequencyPlot::PlotArea(int width, int height) {
    return {65, 30, width - 20 - 65, height - 60 - 30};
}

int FrequencyPlot::BarEdgeX(const Bins& bins, int k, int left, int plotWidth) {
    // The axis reads lo + (x - left) / width * (hi - lo); an edge sits where the axis shows its
    // value, so a bar lies over the values it counts.
    const int n = int(bins.Counts.size());
    const bool placed = bins.Edges.size() == std::size_t(n) + 1 && bins.Hi > bins.Lo &&
                        std::isfinite(bins.Hi - bins.Lo);
    if (!placed)
        return left + int(std::int64_t(k) * plotWidth / std::max(n, 1));
    const double share = (bins.Edges[std::size_t(k)] - bins.Lo) / (bins.Hi - bins.Lo);
    return left + int(std::lround(std::clamp(share, 0.0, 1.0) * plotWidth));
}

PlotColor FrequencyPlot::BarColor(int k) {
    return BAR_COLORS[k % BAR_COLOR_COUNT];
}

FrequencyPlot::Picture FrequencyPlot::Compute(const Bins& bins, const std::string& name, int width,
                                              int height) {
    Picture p;
    p.Plot = PlotArea(width, height);
    const int left = p.Plot.X, top = p.Plot.Y;
    const int right = left + p.Plot.Width, bottom = top + p.Plot.Height;
    const int plotWidth = right - left, plotHeight = bottom - top;
    if (plotWidth <= 0 || plotHeight <= 0)
        return p;
    p.Texts.push_back({left + plotWidth / 2 - 40, top - 20, name});

    int largest = 0;
    for (int c : bins.Counts)
        largest = std::max(largest, c);
    const int rows = plotHeight / 20;
    for (int k = 0; k <= rows; ++k) {
        const int y = bottom - 20 * k;
        const long count = long(double(bottom - y) / plotHeight * largest);
        p.Texts.push_back({left - 45, y - 7, FormatText("%ld", count)});
    }
    p.Texts.push_back({left - 50, bottom - 20 * (rows + 1) - 7, "Counts"});

    p.Scale = AxisScale(std::max(std::fabs(bins.Lo), std::fabs(bins.Hi)));
    const int ticks = plotWidth / 41;
    for (int k = 0; k < ticks; ++k) {
        const int x = left + 40 * k;
        const double value =
            (bins.Lo + double(x - left) / plotWidth * (bins.Hi - bins.Lo)) / p.Scale;
        p.Texts.push_back({x - 17, bottom + 5, FormatText("%5.2f", value)});
        p.Ticks.push_back({x, bottom + 5, x, bottom});
    }
    p.Texts.push_back(
        {left + plotWidth / 2 - 70, bottom + 25, FormatText("Value (X %d)", p.Scale)});

    // All-zero bins draw no bars: there is no largest count to measure them by.
    const int n = int(bins.Counts.size());
    if (largest == 0 || n == 0)
        return p;
    for (int k = 0; k < n; ++k) {
        const int x0 = BarEdgeX(bins, k, left, plotWidth);
        const int x1 = BarEdgeX(bins, k + 1, left, plotWidth);
        const int h = int(double(plotHeight) * bins.Counts[k] / largest);
        if (h > 0 && x1 - x0 > 2)
            p.Bars.push_back({{x0 + 1, bottom - h + 1, x1 - x0 - 2, h - 2}, BarColor(k)});
    }
    return p;
}
