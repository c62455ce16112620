/*
 * Derives, for the map view, the colour slot of each cell from its count and the pixel geometry of
 * the map in the client area. SlotBounds sets the 40 ranges that BuildCountArray matches counts
 * against. Resize stores a GridLayout, and the hit test, fill, frame and cross methods all read
 * that same layout.
 */
#include "classlib/visual/MapGeometry.h"

#include <algorithm>

#include "classlib/kohonen/Layer.h"
#include "classlib/kohonen/NeuronKohonen.h"

std::vector<int> MapGeometry::SlotBounds(int smallest, int largest) {
    const int low = smallest - 2;
    // For smallest 2 and largest 100: low = 0 and scaled = 105. Bound 1 is then 2 and bound 39 is
    // 102, which covers the largest count.
    const double scaled = (largest - low) * 1.05;
    std::vector<int> bounds(SLOT_COUNT);
    for (int k = 0; k < SLOT_COUNT; ++k)
        bounds[std::size_t(k)] = static_cast<int>(k / double(SLOT_COUNT) * scaled) + low;
    return bounds;
}

std::vector<int> MapGeometry::BuildCountArray(const std::vector<int>& counts) {
    int largest = 0;
    // When counts is empty, the loop is skipped and no slot is computed.
    int smallest = 100000;
    for (int c : counts) {
        largest = std::max(largest, c);
        smallest = std::min(smallest, c);
    }
    const std::vector<int> bounds = SlotBounds(smallest, largest);
    std::vector<int> slots(counts.size(), 0);
    for (std::size_t n = 0; n < counts.size(); ++n) {
        const int count = counts[n];
        if (count < 2) {
            slots[n] = SLOT_EMPTY;
            continue;
        }
        for (int k = 0; k + 1 < SLOT_COUNT; ++k) {
            // Bounds are inclusive at both ends, so a count equal to a shared bound goes to the
            // lower slot.
            if (bounds[std::size_t(k)] <= count && count <= bounds[std::size_t(k) + 1]) {
                slots[n] = k;
                break;
            }
        }
    }
    return slots;
}

std::vector<int> MapGeometry::CellCounts(const Layer& layer, int side, bool neighbourCounts) {
    const int cells = side > 0 ? side * side : 0;
    std::vector<int> counts(std::size_t(cells), 0);
    for (int n = 0; n < cells && n < layer.GetNeuronCount(); ++n) {
        const Neuron* neuron = layer.GetNeuron(n);
        if (!neighbourCounts) {
            counts[std::size_t(n)] = neuron->GetHitCount();
        } else if (const auto* k = dynamic_cast<const NeuronKohonen*>(neuron)) {
            counts[std::size_t(n)] = k->GetNeighborhoodCount();
        }
    }
    return counts;
}

bool MapGeometry::Resize(int left, int top, int width, int height) {
    if (width < MIN_CLIENT_SIZE || height < MIN_CLIENT_SIZE)
        return false;
    Layout l;
    if (Side_ > 0) {
        // Example: width 500 and side 10 give CellWidth 47 and MapWidth 470. Left is then offset
        // by 15 to centre the map.
        l.CellWidth = (width - 28) / Side_;
        l.MapWidth = l.CellWidth * Side_;
        l.CellHeight = (height - 20) / Side_;
        l.MapHeight = l.CellHeight * Side_;
        l.Left = left + (width - l.MapWidth) / 2;
        l.Top = top + (height - l.MapHeight) / 2;
    }
    Layout_ = l;
    return true;
}

MapGeometry::Rect MapGeometry::CellFrame(int cell) const {
    const Layout& l = Layout_;
    const int row = Side_ ? cell / Side_ : 0;
    const int column = cell - row * Side_;
    // The frame includes the grid lines, so it starts one pixel before CellFill on the left and
    // top.
    return {l.Left + column * l.CellWidth, l.Top + row * l.CellHeight,
            l.Left + (column + 1) * l.CellWidth, l.Top + (row + 1) * l.CellHeight};
}

bool MapGeometry::StrictlyInside(int cell, int x, int y) const {
    if (Side_ < 1 || cell < 0 || cell >= Side_ * Side_)
        return false;
    const Rect r = CellFrame(cell);
    return r.Left < x && x < r.Right && r.Top < y && y < r.Bottom;
}

MapGeometry::Line MapGeometry::CrossVertical(int cell) const {
    const Rect r = CellFrame(cell);
    const int x = r.Left + Layout_.CellWidth / 2;
    return {x, r.Top, x, r.Bottom};
}

MapGeometry::Line MapGeometry::CrossHorizontal(int cell) const {
    const Rect r = CellFrame(cell);
    const int y = r.Top + Layout_.CellHeight / 2;
    return {r.Left, y, r.Right, y};
}
