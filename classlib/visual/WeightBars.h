#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "classlib/visual/GridLayout.h"

// What the "Weights" window draws for one map cell: a text with its counts and position, the
// variables' names and one horizontal bar per mining variable, as long as the weight against
// the scale ("Absolute": 1; "Normalized": the cell's largest weight).
class WeightBars {
  public:
    static constexpr int LEFT_MARGIN = 14;
    static constexpr int NAME_WIDTH = 130;
    static constexpr int BAR_WIDTH = 50;
    static constexpr int ROW_HEIGHT = 15;
    static constexpr int BAR_LEFT = LEFT_MARGIN + NAME_WIDTH + 10;
    static constexpr int BARS_TOP = 40;
    static constexpr int TEXT_X = 24;
    static constexpr int COUNT_TEXT_Y = 20;
    static constexpr int WINDOW_WIDTH = NAME_WIDTH + BAR_WIDTH + 60;

    using Rect = GridLayout::Rect;

    // The window's height for n variables.
    static int WindowHeight(int n) { return n * ROW_HEIGHT + 100; }
    // 1 in "Absolute" mode; the largest weight (at least 0) when normalized.
    static double Scale(const std::vector<double>& weights, bool normalized);
    // Pixels of the bar: (int)(50 x min(weight / scale, 1)), never below 0; 0 for a scale of 0.
    static int BarLength(double weight, double scale);
    // Row i's cell in the bar column (Right and Bottom just outside it).
    static Rect BarCell(int i);
    // The bar drawn in row i for a length.
    static Rect Bar(int i, int length);
    // Variable i's bar colour, the nine colours taken in turn.
    static std::uint32_t BarColor(int i);
    // Where the name of variable i starts (its top left).
    static int NameY(int i) { return BARS_TOP + ROW_HEIGHT * i; }
    // "NeighborhoodCount HitCount (row,column)".
    static std::string CountText(long neighbourCount, long hitCount, int row, int column);
};
