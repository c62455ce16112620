/*
 * Computes what the weight-bar view draws for one map cell. Scale picks the divisor once per cell,
 * BarLength turns each weight into pixels against it, and BarCell and Bar place that length in row
 * i of the bar column. BarColor and CountText supply each bar's colour and the counts line.
 */
#include "classlib/visual/WeightBars.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr std::uint32_t Rgb(int r, int g, int b) {
    return std::uint32_t(r) | std::uint32_t(g) << 8 | std::uint32_t(b) << 16;
}
constexpr std::uint32_t BAR_COLORS[9] = {Rgb(0, 0, 255),   Rgb(0, 125, 255), Rgb(0, 255, 255),
                                         Rgb(0, 255, 125), Rgb(0, 255, 0),   Rgb(125, 255, 0),
                                         Rgb(255, 255, 0), Rgb(255, 125, 0), Rgb(255, 0, 0)};
}  // namespace

double WeightBars::Scale(const std::vector<double>& weights, bool normalized) {
    if (!normalized)
        return 1.0;
    double largest = 0.0;
    for (double w : weights)
        largest = std::max(largest, w);
    return largest;
}

int WeightBars::BarLength(double weight, double scale) {
    // A cell whose weights are all 0 has scale 0 when normalized: no bar rather than a
    // division by zero.
    if (scale <= 0.0)
        return 0;
    // Scale 0.8 and weight 0.4 give 50 x 0.5 = 25 pixels. A weight above the scale caps at 50, and
    // a negative one is raised to 0 below.
    const int length = static_cast<int>(BAR_WIDTH * std::min(weight / scale, 1.0));
    return std::max(length, 0);
}

WeightBars::Rect WeightBars::BarCell(int i) {
    const int bottom = ROW_HEIGHT + BARS_TOP + i * ROW_HEIGHT;
    return {BAR_LEFT, bottom - ROW_HEIGHT, BAR_LEFT + BAR_WIDTH, bottom};
}

WeightBars::Rect WeightBars::Bar(int i, int length) {
    Rect r = BarCell(i);
    r.Right = r.Left + length;
    return r;
}

std::uint32_t WeightBars::BarColor(int i) {
    // The double modulo keeps a negative i in range, so i = -1 gives colour 8 rather than an
    // out-of-bounds index.
    return BAR_COLORS[((i % 9) + 9) % 9];
}

std::string WeightBars::CountText(long neighbourCount, long hitCount, int row, int column) {
    char text[96];
    std::snprintf(text, sizeof text, "%ld %ld (%d,%d)     ", neighbourCount, hitCount, row, column);
    return text;
}
