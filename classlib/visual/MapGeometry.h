#pragma once
#include <cstdint>
#include <vector>

#include "classlib/visual/GridLayout.h"

class Layer;

// Where the "Selection Counts" map view draws the Kohonen map and how it colours the cells:
// the 40 count slots, the layout in the client area, the cell under a point, the rectangles of
// a cell's fill and frame and the cross through a segment centre. Plain arithmetic: the window
// owns one and calls it from its own thread.
class MapGeometry {
  public:
    static constexpr int SLOT_COUNT = 40;
    // Slot of a cell with fewer than 2 counts, drawn black.
    static constexpr int SLOT_EMPTY = -1;
    static constexpr int MIN_CLIENT_SIZE = 101;

    using Layout = GridLayout;
    using Rect = GridLayout::Rect;
    struct Line {
        int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
        bool operator==(const Line&) const = default;
    };

    explicit MapGeometry(int side) : Side_(side) {}
    int GetSide() const { return Side_; }

    // The bounds of the 40 slots over counts from smallest to largest: bound[k] =
    // (int)(k / 40 x (largest - low) x 1.05) + low, with low = smallest - 2.
    static std::vector<int> SlotBounds(int smallest, int largest);
    // Each count's slot: the first k with bound[k] <= count <= bound[k + 1] (0 when none),
    // SLOT_EMPTY below 2 counts. Empty for no counts.
    static std::vector<int> BuildCountArray(const std::vector<int>& counts);
    // The cells' NeighborhoodCount (neighbourCounts true) or HitCount, row by row, for the
    // side x side cells the layer holds (0 for a cell it lacks).
    static std::vector<int> CellCounts(const Layer& layer, int side, bool neighbourCounts);

    // The layout for a client area; a side of 0 leaves it empty. Returns false (layout kept)
    // for a client area narrower or lower than MIN_CLIENT_SIZE.
    bool Resize(int left, int top, int width, int height);
    const Layout& GetLayout() const { return Layout_; }
    // The cell under a point, or -1.
    int HitTest(int x, int y) const { return Layout_.HitTest(x, y, Side_); }
    // The filled part of a cell, inside the grid lines; Right and Bottom lie just outside it.
    Rect CellFill(int cell) const { return Layout_.CellFill(cell, Side_); }
    // The outline of a cell, on the grid lines.
    Rect CellFrame(int cell) const;
    // Whether a point lies strictly inside a cell's outline: a point on a grid line belongs to
    // no cell here, unlike HitTest. The map view repaints the weights of the cell the pointer
    // rests in this way; the pointer at (-1, -1) (forgotten after a boundary-map selection)
    // lies in none.
    bool StrictlyInside(int cell, int x, int y) const;
    // The vertical and the horizontal stroke of the cross through a cell's middle.
    Line CrossVertical(int cell) const;
    Line CrossHorizontal(int cell) const;

  private:
    int Side_ = 0;
    Layout Layout_;
};
