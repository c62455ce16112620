#pragma once
#include <cstdint>
#include <vector>

#include "classlib/visual/GridLayout.h"

class Layer;

// The "Euclidean Distance" window's arithmetic: each cell's step on the 11-step blue-to-red
// scale by its weight-space distance to a chosen cell (the nearest red, the farthest blue, the
// chosen cell white), and where the cells lie in the client area. The same scale colours the
// walls of the boundary map.
class DistanceColors {
  public:
    static constexpr int STEP_COUNT = 11;
    // The index of the chosen cell, drawn white.
    static constexpr int CHOSEN = -1;
    static constexpr int BORDER = 10;

    using Layout = GridLayout;
    using Rect = GridLayout::Rect;

    // Colour of step 0..10; white for CHOSEN; step 5 for any other index out of range.
    static std::uint32_t StepColor(int index);
    // Each cell's step for its distance to the chosen cell: (int)((1 - d / D) x 11) clamped to
    // 0..10, D the largest distance; the chosen cell CHOSEN. When every distance is 0 (D = 0)
    // every cell is as near as can be: step 10.
    static std::vector<int> ColorIndexes(const std::vector<double>& distances, int chosen);

    // The steps of the side x side cells for their distances on the layer to cell. 0; or -1
    // when the layer lacks a cell of the map (logged, the user told), indexes unchanged.
    static int CellSteps(const Layer& layer, int side, int cell, std::vector<int>& indexes);

    static Layout MakeLayout(int top, int width, int height, int side);
};
