#pragma once

// Where a square map of side x side cells lies in a window's client area, as every map window
// lays it out: the origin, the cell size and the pixels the cells cover. Each window works out
// its own numbers; the cell under a point and a cell's rectangle follow from them alike.
struct GridLayout {
    struct Rect {
        int Left = 0, Top = 0, Right = 0, Bottom = 0;
        bool operator==(const Rect&) const = default;
    };

    int Left = 0, Top = 0, CellWidth = 0, CellHeight = 0, MapWidth = 0, MapHeight = 0;

    // The cell (row x side + column) under a point, or -1 off the map.
    int HitTest(int x, int y, int side) const;
    // A cell's fill, inside the grid lines: Right and Bottom lie just outside it.
    Rect CellFill(int cell, int side) const;
};
