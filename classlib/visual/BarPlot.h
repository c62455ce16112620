#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "classlib/visual/PlotShapes.h"

// The histogram arithmetic of the segment and variable windows: bars for n values against a
// y range, and for a full plot the plot area, axes, tick and range labels and the legend.
// Configure the data and labels, then ask for the shapes of one drawing.
class BarPlot {
  public:
    // The full plot's texts and marks, for a font of character height t and width cw.
    struct Axes {
        std::vector<PlotText> Texts;
        std::vector<PlotBox> Squares;  // the legend's colour squares
        std::vector<PlotLine> Lines;   // the legend's brackets
        int ScalePower = 0;            // the x labels are divided by 10^ScalePower
    };

    void SetSize(int width, int height) { Width_ = width, Height_ = height; }
    void SetData(const std::array<std::int32_t, 10>& counts);
    void SetXRange(double low, double high) { XLow_ = low, XHigh_ = high; }
    void SetYRange(double low, double high) { YLow_ = low, YHigh_ = high; }
    void SetYLabel(const std::string& label) { YLabel_ = label; }
    void SetTitle(const std::string& title) { Title_ = title; }

    // The bars in a rectangle: bar i is w / n wide and rises from y + h by
    // (int)((value_i - low) / (high - low) * h). An empty y range (a segment without values)
    // gives no bars.
    std::vector<PlotBox> Bars(const PlotRect& r, bool filled) const;
    // The frame drawn around filled bars: one pixel outside the rectangle.
    static PlotRect BarFrame(const PlotRect& r);

    // DoPlot: the overall rectangle from fractions of the size, and the plot area in it.
    void DoPlot(double fx, double fy, double fw, double fh);
    PlotRect Overall() const { return Overall_; }
    PlotRect Area() const { return Area_; }
    Axes ComputeAxes(int charHeight, int charWidth) const;

    // 10^k that brings the larger of |low| and high to at most 10 (k = 0 below 10).
    static int ScalePower(double low, double high);

  private:
    std::vector<double> Values_;
    double XLow_ = 0.0, XHigh_ = 0.0, YLow_ = 0.0, YHigh_ = 0.0;
    int Width_ = 0, Height_ = 0;
    PlotRect Overall_, Area_;
    std::string YLabel_, Title_;
};

// The statistics under a numeric variable window's histogram: two columns (this segment, the
// whole population) of mean, maximum and minimum, all in one format chosen from the largest of
// the segment's standard deviation, mean, maximum and minimum.
struct StatisticsValues {
    double StdDev = 0.0, Mean = 0.0, Max = 0.0, Min = 0.0;
};
const char* StatisticsFormat(const StatisticsValues& segment);
std::vector<PlotText> StatisticsTexts(const StatisticsValues& segment, const StatisticsValues& base,
                                      int top, int lineHeight);
