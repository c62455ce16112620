#pragma once
#include <optional>
#include <string>
#include <vector>

#include "classlib/visual/PlotShapes.h"

class Profile;

// The frequency plot without its window: the bins of one numeric variable (from the profile's
// own histogram, or counted from the file) and everything its window paints, in client pixels.
class FrequencyPlot {
  public:
    static constexpr int MIN_BINS = 3;
    static constexpr int MAX_BINS = 100;
    static constexpr int DEFAULT_BINS = 20;
    // A plot window is never lower than this.
    static constexpr int MIN_HEIGHT = 200;
    static constexpr int WINDOW_WIDTH = 600;
    static constexpr int WINDOW_HEIGHT = 320;

    struct Bins {
        std::vector<int> Counts;    // one per bin
        std::vector<double> Edges;  // bin count + 1, from Lo to Hi (the profile's: 0.001 beyond)
        double Lo = 0, Hi = 0;      // the plotted range
        bool FromFile = false;      // counted from the file rather than taken from the profile
    };

    // The bins of variable: the profile's histogram when n is its own bin count and no limit is
    // given, else counted from the file at path (deleted records skipped) through a reader of
    // its own. A limit only narrows the variable's base range. 0; -1 with a log line for a bin
    // count of 2 or less, a variable that is not numeric, or a file that cannot be opened (the
    // counts then stay 0).
    static int CalcBins(const Profile& profile, const std::string& path, int variable, int n,
                        std::optional<double> minValue, std::optional<double> maxValue, Bins& bins);
    // The first bin k with edge k <= value <= edge k+1, or -1.
    static int BinOf(const std::vector<double>& edges, double value);

    // The power of ten the value axis is divided by, for the larger absolute end m.
    static int AxisScale(double m);
    // left +65, right -20, top +30, bottom -60 of the client area.
    static PlotRect PlotArea(int width, int height);

    struct Picture {
        PlotRect Plot;                // filled white and framed
        std::vector<PlotText> Texts;  // title, count axis, value axis
        std::vector<PlotLine> Ticks;  // value-axis ticks
        std::vector<PlotBox> Bars;    // bars with a count above 0, each outlined
        int Scale = 1;
    };
    static Picture Compute(const Bins& bins, const std::string& name, int width, int height);
    // The pixel where bar k begins (k = bin count: where the last ends): edge k placed on the
    // value axis, clamped to the plot; without edges the plot is cut in equal parts.
    static int BarEdgeX(const Bins& bins, int k, int left, int plotWidth);
    // Bar colours, used in turn.
    static PlotColor BarColor(int k);
};
