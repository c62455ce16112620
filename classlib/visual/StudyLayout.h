#pragma once
#include <string>

// Geometry of the "Segmentation Results" grid for a client area of width x height: the window
// calls these on every resize and paint, so the rules live here where tests can reach them.
struct StudyLayout {
    static constexpr int SUMMARY_BAR_X = 30;
    static constexpr int SUMMARY_BAR_WIDTH = 15;
    static constexpr int ROW_LABEL_X = 55;
    static constexpr int GRID_LEFT = 91;
    static constexpr int TOP_MARGIN = 35;
    static constexpr int FIRST_ROW_OFFSET = 55;
    static constexpr int BOTTOM_MARGIN = 20;
    static constexpr int CELL_HEIGHT = 76;  // (int)(0.9 * 85)
    static constexpr int CELL_WIDTH = 90;   // (int)(0.9 * 100)
    static constexpr int COLUMN_GAP = 10;
    static constexpr int BUTTON_WIDTH = 80;
    static constexpr int BUTTON_HEIGHT = 20;
    static constexpr int MAX_SHOWN_NAME = 85;

    int TextLineHeight = 0;
    int VisibleColumns = 0;
    int VisibleRows = 0;  // 0 when not even one row fits (nothing is drawn then)
    int RowGap = 4;

    // Top of the i-th visible row, i from 1.
    int RowTop(int i) const {
        return TOP_MARGIN + FIRST_ROW_OFFSET + (i - 1) * (CELL_HEIGHT + RowGap);
    }
    static int ColumnLeft(int c) { return GRID_LEFT + c * (CELL_WIDTH + COLUMN_GAP); }
    // x of the four buttons "Up", "Down", "Left", "Right" (index 0..3), all on the line
    // BottomMargin + ButtonHeight above the client's bottom.
    static int ButtonX(int index, int width) {
        const int gap = (width - 4 * BUTTON_WIDTH) / 5;
        return (index + 1) * gap + index * BUTTON_WIDTH;
    }
    static int ButtonY(int height) { return height - BOTTOM_MARGIN - BUTTON_HEIGHT; }
};

// The layout for a client area; sorted grids leave room for a name above every cell.
StudyLayout ComputeStudyLayout(int width, int height, int sorted, int segCount);

// A file name as shown above the grid: whole up to 85 characters, else "....." and its last
// 85 characters.
std::string ShownFileName(const std::string& name);
