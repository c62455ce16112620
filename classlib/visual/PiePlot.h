#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "classlib/visual/PlotShapes.h"

// The pie arithmetic of the segment and variable windows: slices of n counts against a total,
// drawn clockwise from straight up, the rest slice when the counts leave part of the circle,
// and the legend table.
class PiePlot {
  public:
    // Angles in degrees, clockwise from straight up.
    struct Slice {
        float StartAngle = 0.0f;
        float EndAngle = 0.0f;
        PlotColor Fill;
    };
    struct Pie {
        PlotRect Square;            // the square the pie is centred in
        PlotRect Disc;              // the pie's bounding box; no disc when Disc.Width is 0
        std::vector<Slice> Slices;  // over a disc filled with palette colour 0; the rest is last
        bool HasRest = false;
    };
    struct Legend {
        std::vector<PlotText> Texts;  // the table, in the fixed-width font
        std::vector<PlotBox> Squares;
        PlotText Title;  // under the pie, in the window's font
        bool HasRemainder = false;
    };

    static constexpr float REST_LIMIT = 359.0f;
    static constexpr int LEGEND_ROW = 18;

    // The first n counts (at most 10) against total.
    void SetData(int n, const std::array<std::int32_t, 10>& counts, double total);
    // Ignored for i >= n.
    void SetName(int i, const std::string& name);
    void SetTitle(const std::string& title) { Title_ = title; }

    // The pie in a rectangle at radius factor f; remembers the square for the legend. A total
    // of 0 or less draws no pie.
    Pie Draw(const PlotRect& r, double f);
    // The legend right of the last pie drawn; lineHeight places the title under the pie.
    Legend DrawLegend(int lineHeight) const;

  private:
    int Count_ = 0;
    std::array<std::int32_t, 10> Counts_{};
    double Total_ = 1.0;
    std::array<std::optional<std::string>, 10> Names_;
    std::string Title_;
    PlotRect Square_;
};
