#pragma once
#include <functional>
#include <string>
#include <vector>

#include "classlib/visual/PlotShapes.h"

class Profile;

// The scatter plot without its window: the axes of two numeric variables over their adjusted
// ranges, where a record's cross goes, and the reading of every record (deleted ones included)
// from the file through a reader of the plot's own.
class ScatterPlot {
  public:
    struct Ranges {
        double XLo = 0, XHi = 0, YLo = 0, YHi = 0;
    };
    // The adjusted real extremes of both variables.
    static Ranges RangesOf(const Profile& profile, int x, int y);
    // An axis's power of ten: for the range, or |lo| when that is larger.
    static int AxisScale(double lo, double hi);
    // Logs each axis whose range is empty (its points are then drawn at the axis origin);
    // whether any was.
    static bool LogEmptyRanges(const Ranges& r, const std::string& xName, const std::string& yName);

    struct Axes {
        PlotRect Plot;
        std::vector<PlotText> Texts;
        std::vector<PlotLine> Ticks;
        int XScale = 1, YScale = 1;
    };
    static Axes Compute(const Ranges& r, const std::string& xName, const std::string& yName,
                        int width, int height);

    // Where a record's values put its cross's centre in the plot (truncated offsets from the
    // bottom left corner; outside the range outside the frame). An empty range maps to the
    // origin of its axis.
    class Mapper {
      public:
        Mapper(const Ranges& r, const PlotRect& plot);
        void Map(double x, double y, int& cx, int& cy) const {
            cx = Left_ + (XRange_ > 0 ? int((x - XLo_) / XRange_ * Width_) : 0);
            cy = Bottom_ - (YRange_ > 0 ? int((y - YLo_) / YRange_ * Height_) : 0);
        }

      private:
        double XLo_, YLo_, XRange_, YRange_;
        int Width_, Height_, Left_, Bottom_;
    };
    // The cross at a centre: a line from (cx - 1, cy) to (cx + 2, cy) and one from
    // (cx, cy - 1) to (cx, cy + 2).
    static void Cross(int cx, int cy, PlotLine& across, PlotLine& down);

    // Opacity (0..255) of the crosses when the user asks for transparent points: opaque while
    // every record's cross (7 pixels) could lie apart in the plot, else fainter in proportion,
    // never below MIN_ALPHA so a lone point stays visible.
    static constexpr int MIN_ALPHA = 16;
    static int PointAlpha(long records, const PlotRect& plot);

    // Reads every record of the file at path and hands each cross's centre to point. 0; -1
    // with a log line when the file cannot be opened.
    static int ReadPoints(const std::string& path, int x, int y, const Mapper& mapper,
                          const std::function<void(int cx, int cy)>& point);
};
