/*
 * Turns counts into pie slices and a legend table as plain shapes. SetData and SetName load up to
 * ten counts with optional names. Draw places a square in the rectangle, divides the circle
 * clockwise from straight up in proportion to each count over the total, and remembers that
 * square. DrawLegend lays its table out to the right of the remembered square, so Draw must run
 * first for the legend to sit beside the pie. Slices whose ends land on the same pixel are
 * dropped, and a rest slice fills whatever the counts leave.
 */
#include "classlib/visual/PiePlot.h"

#include <algorithm>
#include <cmath>

#include "classlib/base/Routines.h"

namespace {

constexpr float TWO_PI = 6.28318f;

// The point on the circle at an angle, as the slices' ends are computed.
std::pair<int, int> EndPoint(int cx, int cy, int diameter, float degrees) {
    // Degrees to radians; sine for x and minus cosine for y put 0 degrees straight up and make
    // angles grow clockwise on a screen whose y grows downward. Example: 90 degrees on a 100-pixel
    // disc centred at (50,50) gives (100,50).
    const float radians = degrees / 360.0f * TWO_PI;
    return {cx + static_cast<int>(std::sin(radians) * float(diameter) / 2.0f),
            cy - static_cast<int>(std::cos(radians) * float(diameter) / 2.0f)};
}

// A character category is stored blank-padded to its variable's width: the padding is no part
// of the name the user reads between the brackets.
std::string ShownName(std::string name) {
    CleanBack(name);
    return name;
}

}  // namespace

void PiePlot::SetData(int n, const std::array<std::int32_t, 10>& counts, double total) {
    // Clamped to 0..10 so the loops over Counts_ and Names_ stay inside the arrays; new data
    // forgets all names, so SetName must follow SetData.
    Count_ = std::clamp(n, 0, 10);
    Counts_ = counts;
    Total_ = total;
    Names_ = {};
}

void PiePlot::SetName(int i, const std::string& name) {
    if (i >= 0 && i < Count_)
        Names_[std::size_t(i)] = name;
}

PiePlot::Pie PiePlot::Draw(const PlotRect& r, double f) {
    Pie pie;
    // The square's side is 70% of the larger of width and height, placed 10% in and 15% down.
    // Example: a 90x76 rectangle gives side 63 at (+9,+11).
    const int s = std::max(static_cast<int>(0.7 * r.Width), static_cast<int>(0.7 * r.Height));
    Square_ = {r.X + static_cast<int>(0.1 * r.Width), r.Y + static_cast<int>(0.15 * r.Height), s,
               s};
    pie.Square = Square_;
    // The negated test also turns away a NaN total; Disc keeps width 0, so no disc is drawn.
    if (!(Total_ > 0.0))
        return pie;
    // f shrinks the disc inside the same square, so pies drawn at 1.0 and 0.7 in one rectangle
    // share a centre.
    const int d = static_cast<int>(s * f);
    const int cx = Square_.X + s / 2, cy = Square_.Y + s / 2;
    pie.Disc = {cx - d / 2, cy - d / 2, d, d};
    const float total = static_cast<float>(Total_);
    float start = 0.0f;
    std::pair<int, int> from = EndPoint(cx, cy, d, start);
    for (int i = 0; i < Count_; ++i) {
        const float q = float(Counts_[std::size_t(i)]) / total;
        const float end = start + q * 360.0f;
        const std::pair<int, int> to = EndPoint(cx, cy, d, end);
        // A zero count, or one too small to move the end point by a pixel, gets no slice; its
        // angle still advances start, so later slices keep their places.
        if (Counts_[std::size_t(i)] != 0 && from != to)
            pie.Slices.push_back({start, end, PaletteColor(i)});
        start = end;
        from = to;
    }
    // Counts summing to less than the total leave a gap; a rest slice in palette colour Count_
    // covers it unless less than one degree is left.
    if (start <= REST_LIMIT) {
        pie.Slices.push_back({start, 360.0f, PaletteColor(Count_)});
        pie.HasRest = true;
    }
    return pie;
}

PiePlot::Legend PiePlot::DrawLegend(int lineHeight) const {
    Legend g;
    const int s = Square_.Width;
    const int x0 = Square_.X + s + static_cast<int>(0.4 * s);
    const int y0 = Square_.Y;
    g.Texts.push_back({x0, y0, "Slice"});
    g.Texts.push_back({x0 + 55, y0, "Count"});
    g.Texts.push_back({x0 + 120, y0, "%"});
    g.Texts.push_back({x0 + 160, y0, "Name"});
    // A total of 0 or less prints 0 for every percentage and for the Total row.
    const double total = Total_ > 0.0 ? Total_ : 0.0;
    auto percent = [total](long count) { return total > 0.0 ? count / total * 100.0 : 0.0; };
    int row = y0 + 30;
    long sum = 0;
    // Rows step by LEGEND_ROW; each text sits 3 pixels above its colour square's top.
    for (int i = 0; i < Count_; ++i, row += LEGEND_ROW) {
        const long count = Counts_[std::size_t(i)];
        sum += count;
        g.Squares.push_back({{x0 + 7, row, 10, 10}, PaletteColor(i), true});
        const std::optional<std::string>& name = Names_[std::size_t(i)];
        g.Texts.push_back(
            {x0 + 40, row - 3,
             name ? FormatText("%6ld  %6.1f  (%s)", count, percent(count), ShownName(*name).c_str())
                  : FormatText("%6ld  (%s)", count, "no name")});
    }
    // The total is truncated to a whole count; when the listed counts fall short, a Remainder row
    // in the rest slice's colour shows the difference. Example: total 100.0 with counts 40 and 50
    // gives 10 and 10.0%.
    const long whole = static_cast<long>(total);
    if (sum < whole) {
        g.HasRemainder = true;
        g.Squares.push_back({{x0 + 7, row, 10, 10}, PaletteColor(Count_), true});
        g.Texts.push_back(
            {x0 + 40, row - 3,
             FormatText("%6ld  %6.1f  (%s)", whole - sum, percent(whole - sum), "Remainder")});
        row += LEGEND_ROW;
    }
    // Takes back the last row step and moves 28 down instead, so Total sits 28 pixels below the
    // last row's start.
    row += 28 - LEGEND_ROW;
    g.Texts.push_back({x0, row, "Total"});
    g.Texts.push_back({x0 + 40, row, FormatText("%6ld", whole)});
    // The title's y is counted from the square's side rather than its top, so it depends on s and
    // lineHeight alone.
    g.Title = {Square_.X + s / 2, s + 35 + lineHeight, Title_, TextAnchor::Center};
    return g;
}
