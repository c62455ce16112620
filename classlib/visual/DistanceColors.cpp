/*
 * Colours cells by their weight-space distance to a chosen cell on an 11-step scale, and lays the
 * cells out in a client area. CellSteps gathers the distances from the layer in row-major order,
 * ColorIndexes turns them into steps, and StepColor turns steps into colours for painting.
 */
#include "classlib/visual/DistanceColors.h"

#include <algorithm>

#include "classlib/base/DiagnosticLog.h"
#include "classlib/base/UserMessages.h"
#include "classlib/kohonen/Layer.h"

namespace {
constexpr std::uint32_t Rgb(int r, int g, int b) {
    // Red goes in the low byte, then green, then blue.
    return std::uint32_t(r) | std::uint32_t(g) << 8 | std::uint32_t(b) << 16;
}
constexpr std::uint32_t STEPS[DistanceColors::STEP_COUNT] = {
    Rgb(0, 0, 255),   Rgb(0, 80, 255),  Rgb(0, 160, 255), Rgb(0, 255, 255),
    Rgb(0, 255, 160), Rgb(0, 255, 0),   Rgb(80, 255, 0),  Rgb(160, 255, 0),
    Rgb(255, 255, 0), Rgb(255, 125, 0), Rgb(255, 0, 0)};
constexpr std::uint32_t WHITE = Rgb(255, 255, 255);
}  // namespace

std::uint32_t DistanceColors::StepColor(int index) {
    if (index == CHOSEN)
        return WHITE;
    if (index < 0 || index >= STEP_COUNT)
        return STEPS[5];
    return STEPS[index];
}

std::vector<int> DistanceColors::ColorIndexes(const std::vector<double>& distances, int chosen) {
    double largest = 0.0;
    for (double d : distances)
        largest = std::max(largest, d);
    std::vector<int> indexes(distances.size(), STEP_COUNT - 1);
    if (largest > 0.0) {
        for (std::size_t n = 0; n < distances.size(); ++n) {
            // Nearer cells get higher steps. With D = 4, d = 1 gives (1 - 0.25) x 11 = 8.25, step
            // 8; d = 4 gives step 0 (blue); d = 0 gives 11, clamped to 10 (red).
            const int index = static_cast<int>((1.0 - distances[n] / largest) * STEP_COUNT);
            indexes[n] = std::clamp(index, 0, STEP_COUNT - 1);
        }
    }
    if (chosen >= 0 && std::size_t(chosen) < indexes.size())
        indexes[std::size_t(chosen)] = CHOSEN;
    return indexes;
}

int DistanceColors::CellSteps(const Layer& layer, int side, int cell, std::vector<int>& indexes) {
    std::vector<double> distances;
    for (int r = 0; r < side; ++r) {
        for (int k = 0; k < side; ++k) {
            // Each distance goes in row-major position r x side + k, so passing cell as the chosen
            // index marks the same position that cell has on the map.
            const int n = layer.RCToInt(r, k);
            if (n < 0) {
                LogF("DispProds::ShowProds() - Invalid LocalIndex: %d\n", r * side + k);
                Messages().ShowMessage("DispProds::ShowProds - Error info recorded to logfile.",
                                       "Note:");
                return -1;
            }
            distances.push_back(layer.GetEuclideanDistance(cell, n));
        }
    }
    indexes = ColorIndexes(distances, cell);
    return 0;
}

DistanceColors::Layout DistanceColors::MakeLayout(int top, int width, int height, int side) {
    Layout l;
    // A side below 1 returns the empty layout, which also keeps the divisions below from dividing
    // by zero.
    if (side < 1)
        return l;
    // For example, width 320 and side 10 give cells of 30 pixels, a 300-pixel map and Left 10.
    // Height 400 gives cells of 38 pixels and Top = top + 15.
    l.CellWidth = (width - 2 * BORDER) / side;
    l.MapWidth = l.CellWidth * side;
    l.CellHeight = (height - 20) / side;
    l.MapHeight = l.CellHeight * side;
    l.Left = (width - l.MapWidth) / 2;
    l.Top = top + (height - l.MapHeight) / 2 + 5;
    return l;
}
