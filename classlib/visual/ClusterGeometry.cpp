#include "classlib/visual/ClusterGeometry.h"

#include "classlib/base/ColorTables.h"

void ClusterGeometry::SetClientArea(int left, int top, int width, int height) {
    (void)left;
    Layout l;
    if (Side_ > 0) {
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
    const Layout& l = Layout_;
    if (x < l.Left || x > l.Left + l.MapWidth || y < l.Top || y > l.Top + l.MapHeight)
        return -1;
    if (l.CellWidth <= 0 || l.CellHeight <= 0)
        return -1;
    const int column = (x - l.Left) / l.CellWidth;
    const int row = (y - l.Top) / l.CellHeight;
    if (column >= Side_ || row >= Side_)
        return -1;
    return column + row * Side_;
}

ClusterGeometry::CellRect ClusterGeometry::GetCellRect(int cell) const {
    const Layout& l = Layout_;
    const int row = Side_ ? cell / Side_ : 0;
    const int column = cell - row * Side_;
    return {l.Left + column * l.CellWidth + 1, l.Top + row * l.CellHeight + 1,
            l.Left + (column + 1) * l.CellWidth, l.Top + (row + 1) * l.CellHeight};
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
