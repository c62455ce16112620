#pragma once
#include <cstdint>

#include "classlib/visual/GridLayout.h"

// Where the "Display Clusters" window draws the map: the cells' rectangles in its client
// area, the cell under a point and the colour of a screen slot. Plain arithmetic on the last
// client area given; the owner serialises access.
class ClusterGeometry {
  public:
    static constexpr int BORDER = 20;
    static constexpr int SLOT_UNASSIGNED = -1;
    static constexpr int SLOT_HIGHLIGHT = 1000;

    using Layout = GridLayout;
    using CellRect = GridLayout::Rect;

    // A map of side x side cells; the layout is empty until SetClientArea.
    explicit ClusterGeometry(int side) : Side_(side) {}

    // The window calls this on every resize and before drawing (left is not used: the map is
    // centred in the width).
    void SetClientArea(int left, int top, int width, int height);
    const Layout& GetLayout() const { return Layout_; }
    // The cell under a point, or -1.
    int HitTest(int x, int y) const;
    CellRect GetCellRect(int cell) const;
    // Inset of the magenta centre square on every side.
    int MarkerInset() const;
    // Colour of a slot: black unassigned, white highlight, else cluster colour slot.
    static std::uint32_t SlotColor(int slot);

  private:
    int Side_ = 0;
    Layout Layout_;
};
