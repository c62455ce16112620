/*
 * Derives the grid's text line height, visible columns, visible rows and row gap from the client
 * size, and shortens long file names for display.
 */
#include "classlib/visual/StudyLayout.h"

#include <algorithm>

StudyLayout ComputeStudyLayout(int width, int height, int sorted, int segCount) {
    StudyLayout l;
    l.TextLineHeight = static_cast<int>(0.04 * height);
    const int g = sorted ? 15 : 4;
    l.RowGap = g;
    l.VisibleColumns =
        (width - StudyLayout::GRID_LEFT) / (StudyLayout::CELL_WIDTH + StudyLayout::COLUMN_GAP);
    // This is the height left for rows after the margins, one gap, 20 pixels and the first-row
    // offset.
    const int free = height - StudyLayout::TOP_MARGIN - StudyLayout::BOTTOM_MARGIN - g - 20 -
                     StudyLayout::FIRST_ROW_OFFSET;
    int rows = free / (StudyLayout::CELL_HEIGHT + g);
    // There is at most one row per segment beyond segment 0.
    rows = std::min(rows, segCount - 1);
    if (rows < 1) {
        l.VisibleRows = 0;
        return l;
    }
    l.VisibleRows = rows;
    // The leftover height is spread over the rows and capped: for height 600 unsorted, free is
    // 466, rows is 5, and gap is (466 - 400) / 5 + 4 = 17.
    int gap = (free - (StudyLayout::CELL_HEIGHT + g) * rows) / rows + g;
    l.RowGap = std::min(gap, sorted ? 45 : 50);
    return l;
}

std::string ShownFileName(const std::string& name) {
    if (name.size() <= StudyLayout::MAX_SHOWN_NAME)
        return name;
    // The name keeps its last 85 characters, so its end stays visible.
    return "....." + name.substr(name.size() - StudyLayout::MAX_SHOWN_NAME);
}
