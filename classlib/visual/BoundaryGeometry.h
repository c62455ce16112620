#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "classlib/visual/GridLayout.h"

class Layer;

// The "Boundary Map" arithmetic: the wall between two neighbouring cells is as high and as red
// as their weight vectors are far apart. Walls are raised diamonds on a skewed grid (each row
// shifted 3 pixels right); this class lays them out, builds their faces and maps a point back
// to a cell.
class BoundaryGeometry {
  public:
    static constexpr int SKEW = 3;
    static constexpr int MAX_WALL = 10;
    static constexpr int BORDER = 10;

    using Layout = GridLayout;
    struct Point {
        int X = 0, Y = 0;
        bool operator==(const Point&) const = default;
    };
    using Face = std::array<Point, 4>;
    // One wall to draw: its faces (top, left, right) and colour.
    struct Wall {
        Face Top, LeftFace, RightFace;
        int Height = 0;
        std::uint32_t Color = 0;
    };

    explicit BoundaryGeometry(int side);
    int GetSide() const { return Side_; }

    // (int)(11 x scale x max(0, distance)): the value kept for a wall, drawn clamped to 0..10.
    static int WallValue(double distance, double scale);
    static std::string Title(double scale);
    // The wall values of the side x side map on the layer, row-major: right[r][k] between
    // (r, k) and (r, k + 1), down[r][k] between (r, k) and (r + 1, k); 0 where no neighbour is.
    static void WallValues(const Layer& layer, int side, double scale, std::vector<int>& right,
                           std::vector<int>& down);

    void SetClientArea(int left, int top, int width, int height);
    const Layout& GetLayout() const { return Layout_; }

    // The faces of a wall standing at (x, y), h pixels high.
    Face TopFace(int x, int y, int h) const;
    Face LeftFace(int x, int y, int h) const;
    Face RightFace(int x, int y, int h) const;

    // Every wall in drawing order, row by row: the wall right of cell (r, k) from
    // right[r][k], the wall below it from down[r][k] (both side x side, row-major). A wall that
    // touches the selected cell (on its left or above it) is white.
    std::vector<Wall> Walls(const std::vector<int>& right, const std::vector<int>& down,
                            int selected) const;

    // The cell (column, row) a point reports, or false when it lies outside the columns or
    // above the first row.
    bool MapPoint(int x, int y, int& column, int& row) const;
    // The points that MapPoint reports as cell (column, row): Right and Bottom lie just outside.
    Layout::Rect ClickArea(int column, int row) const;

  private:
    Wall MakeWall(int x, int y, int value, bool white) const;

    int Side_ = 0;
    Layout Layout_;
};
