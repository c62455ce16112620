/*
 * Maps a window point to the index of the map cell under it, and a cell index back to the pixels
 * it fills, using the origin and cell size stored in one layout.
 */
#include "classlib/visual/GridLayout.h"

int GridLayout::HitTest(int x, int y, int side) const {
    if (x < Left || x > Left + MapWidth || y < Top || y > Top + MapHeight)
        return -1;
    if (CellWidth <= 0 || CellHeight <= 0)
        return -1;
    const int column = (x - Left) / CellWidth;
    const int row = (y - Top) / CellHeight;
    // The map's right or bottom edge passes the bounds test above but gets a column or row equal
    // to side, and is refused here.
    if (column >= side || row >= side)
        return -1;
    return row * side + column;
}

GridLayout::Rect GridLayout::CellFill(int cell, int side) const {
    const int row = side ? cell / side : 0;
    const int column = cell - row * side;
    return {Left + column * CellWidth + 1, Top + row * CellHeight + 1,
            Left + (column + 1) * CellWidth, Top + (row + 1) * CellHeight};
}
