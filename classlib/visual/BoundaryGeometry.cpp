/*
 * Side_ is fixed at construction. SetClientArea derives Layout_, which the face builders, Walls,
 * MapPoint and ClickArea all read, so it must be called first and again after each resize.
 * WallValues is separate: it turns a layer's neighbour distances into integer wall values. Walls
 * then places those values on the skewed grid with heights and colours.
 */
#include "classlib/visual/BoundaryGeometry.h"

#include <algorithm>
#include <cstdio>

#include "classlib/kohonen/Layer.h"
#include "classlib/visual/DistanceColors.h"

// A negative side becomes 0, so SetClientArea keeps the default layout and Walls yields nothing.
BoundaryGeometry::BoundaryGeometry(int side) : Side_(std::max(side, 0)) {}

int BoundaryGeometry::WallValue(double distance, double scale) {
    // Distance 0.5 at scale 1 gives 5.5, truncated to 5; negative distances give 0.
    return static_cast<int>(11.0 * scale * std::max(0.0, distance));
}

std::string BoundaryGeometry::Title(double scale) {
    char text[64];
    std::snprintf(text, sizeof text, "BoundaryMap   (Scale = %4.1f)", scale);
    return text;
}

void BoundaryGeometry::WallValues(const Layer& layer, int side, double scale,
                                  std::vector<int>& right, std::vector<int>& down) {
    const std::size_t cells = side > 0 ? std::size_t(side) * std::size_t(side) : 0;
    right.assign(cells, 0);
    down.assign(cells, 0);
    auto value = [&](int r1, int k1, int r2, int k2) {
        const int a = layer.RCToInt(r1, k1);
        const int b = layer.RCToInt(r2, k2);
        // RCToInt reports a missing cell as negative, and such a wall gets value 0.
        return a < 0 || b < 0 ? 0 : WallValue(layer.GetEuclideanDistance(a, b), scale);
    };
    for (int r = 0; r < side; ++r) {
        for (int k = 0; k < side; ++k) {
            const std::size_t cell = std::size_t(r) * std::size_t(side) + std::size_t(k);
            // The last column has no right neighbour and the last row no lower one, so those
            // entries stay 0.
            if (k < side - 1)
                right[cell] = value(r, k, r, k + 1);
            if (r < side - 1)
                down[cell] = value(r, k, r + 1, k);
        }
    }
}

void BoundaryGeometry::SetClientArea(int left, int top, int width, int height) {
    Layout l;
    if (Side_ > 0) {
        // Width 400 on a side of 10 gives cells of 39 pixels and a 390-pixel map; the width is
        // never taken below 100.
        l.MapWidth = std::max(width, 100);
        l.CellWidth = l.MapWidth / Side_ - 1;
        l.MapWidth = l.CellWidth * Side_;
        // Height 320 on a side of 10 gives 30-pixel cells and a 290-pixel map height.
        l.CellHeight = (height - 20) / Side_;
        l.MapHeight = l.CellHeight * Side_ - 10;
        l.Left = left + BORDER + static_cast<int>(l.CellWidth * 0.4);
        l.Top = top + BORDER - static_cast<int>(l.CellHeight * 0.45);
    }
    Layout_ = l;
}

BoundaryGeometry::Face BoundaryGeometry::TopFace(int x, int y, int h) const {
    const int w = Layout_.CellWidth / 2;
    const int t = Layout_.CellHeight / 2;
    // A diamond lifted h pixels: top, right, bottom and left corners, with the bottom and left
    // shifted SKEW right.
    return {Point{x + w, y - t - h}, Point{x + Layout_.CellWidth, y - h},
            Point{x + SKEW + w, y + t - h}, Point{x + SKEW, y - h}};
}

BoundaryGeometry::Face BoundaryGeometry::LeftFace(int x, int y, int h) const {
    const int w = Layout_.CellWidth / 2;
    const int t = Layout_.CellHeight / 2;
    // The vertical face from the diamond's left corner to its bottom corner, spanning y down to y
    // - h.
    return {Point{x + SKEW, y}, Point{x + SKEW + w, y + t}, Point{x + SKEW + w, y + t - h},
            Point{x + SKEW, y - h}};
}

BoundaryGeometry::Face BoundaryGeometry::RightFace(int x, int y, int h) const {
    const int w = Layout_.CellWidth / 2;
    const int t = Layout_.CellHeight / 2;
    return {Point{x + Layout_.CellWidth, y}, Point{x + SKEW + w, y + t},
            Point{x + SKEW + w, y + t - h}, Point{x + Layout_.CellWidth, y - h}};
}

BoundaryGeometry::Wall BoundaryGeometry::MakeWall(int x, int y, int value, bool white) const {
    // Values clamp to 0..10 and each step adds 3 pixels, so walls are at most 30 high; the colour
    // uses the clamped step.
    const int v = std::clamp(value, 0, MAX_WALL);
    const int h = 3 * v;
    return {
        TopFace(x, y, h), LeftFace(x, y, h), RightFace(x, y, h), h,
        white ? DistanceColors::StepColor(DistanceColors::CHOSEN) : DistanceColors::StepColor(v)};
}

std::vector<BoundaryGeometry::Wall> BoundaryGeometry::Walls(const std::vector<int>& right,
                                                            const std::vector<int>& down,
                                                            int selected) const {
    std::vector<Wall> walls;
    const Layout& l = Layout_;
    const std::size_t cells = std::size_t(Side_) * std::size_t(Side_);
    // Tables shorter than side x side give no walls, which guards the indexing below.
    if (right.size() < cells || down.size() < cells)
        return walls;
    for (int r = 0; r < Side_; ++r) {
        // Each row starts SKEW pixels further right, and along a row x advances CellWidth - SKEW,
        // giving the skewed grid.
        int x = l.Left + SKEW * r;
        const int y = l.Top + (r + 1) * l.CellHeight;
        for (int k = 0; k < Side_; ++k, x += l.CellWidth - SKEW) {
            const int cell = r * Side_ + k;
            if (k < Side_ - 1) {
                const bool white = cell == selected || cell + 1 == selected;
                walls.push_back(MakeWall(x, y, right[std::size_t(cell)], white));
            }
            if (r < Side_ - 1) {
                const bool white = cell == selected || cell + Side_ == selected;
                // The lower wall sits half a cell left (plus SKEW) and half a cell down from the
                // right wall's anchor.
                walls.push_back(MakeWall(x - l.CellWidth / 2 + SKEW, y + l.CellHeight / 2,
                                         down[std::size_t(cell)], white));
            }
        }
    }
    return walls;
}

bool BoundaryGeometry::MapPoint(int x, int y, int& column, int& row) const {
    const Layout& l = Layout_;
    // Both divisors below must be non-zero.
    if (l.CellHeight <= 0 || l.CellWidth - SKEW == 0)
        return false;
    // Example with Top 10 and CellHeight 30: rows are measured from 25, so y = 80 gives row 1.
    row = (y - (l.Top + l.CellHeight / 2)) / l.CellHeight;
    if (row < 0)
        return false;
    column = static_cast<int>((x - (SKEW * row + l.Left - l.CellWidth)) / (l.CellWidth - SKEW)) - 1;
    return column >= 0 && column <= Side_ - 1;
}

BoundaryGeometry::Layout::Rect BoundaryGeometry::ClickArea(int column, int row) const {
    const Layout& l = Layout_;
    const int step = l.CellWidth - SKEW;
    // Inverse of MapPoint's column formula: the left edge is where that formula gives column + 1
    // before its final minus 1, one step wide.
    const int left = SKEW * row + l.Left - l.CellWidth + (column + 1) * step;
    const int top = l.Top + l.CellHeight / 2 + row * l.CellHeight;
    return {left, top, left + step, top + l.CellHeight};
}
