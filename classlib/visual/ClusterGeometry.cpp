/*
 * Turns a client area into a grid layout for a side x side map. Hit tests, cell rectangles, marker
 * insets and slot colours are then answered from the Layout_ that the last SetClientArea built.
 */
#include "classlib/visual/ClusterGeometry.h"

#include "classlib/base/ColorTables.h"

void ClusterGeometry::SetClientArea(int left, int top, int width, int height) {
    (void)left;
    Layout l;
    if (Side_ > 0) {
        // For example, width 440 with Side_ 4 gives CellWidth 100, MapWidth 400 and Left 20; a
        // Side_ of 0 leaves the default layout.
        l.CellWidth = (width - 2 * BORDER) / Side_;
        l.MapWidth = l.CellWidth * Side_;
        l.CellHeight = (height - 20) / Side_;
        l.MapHeight = l.CellHeight * Side_;
        l.Left = (width - l.MapWidth) / 2;
        l.Top = top + (height - l.MapHeight) / 2;
    }
    Layout_ = l;
}

int ClusterGeometry::HitTest(int x, int y) const {
    return Layout_.HitTest(x, y, Side_);
}

ClusterGeometry::CellRect ClusterGeometry::GetCellRect(int cell) const {
    return Layout_.CellFill(cell, Side_);
}

int ClusterGeometry::MarkerInset() const {
    return static_cast<int>(Layout_.CellWidth * 0.35);
}

std::uint32_t ClusterGeometry::SlotColor(int slot) {
    if (slot == SLOT_UNASSIGNED)
        return 0;
    if (slot == SLOT_HIGHLIGHT)
        return 0xFFFFFFu;
    return GetClusterColor(slot);
}
