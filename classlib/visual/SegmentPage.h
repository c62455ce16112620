#pragma once
#include <string>
#include <vector>

#include "classlib/visual/PiePlot.h"
#include "classlib/visual/PlotShapes.h"

class VisStudy;

// The segment window's page: one small cell per displayable variable ('I', 'R', 'C'), each
// comparing the segment with the population (segment 0), laid out in rows and columns that
// page sideways one column at a time. Computing a page stores every drawn cell's rectangle in
// the segment's statistics, which the hit test reads.
struct SegmentPage {
    static constexpr int TOP_MARGIN = 10;
    static constexpr int SIDE_MARGIN = 40;
    static constexpr int BASE_CELL_HEIGHT = 85;
    static constexpr int CELL_HEIGHT = 76;  // (int)(0.9 * 85)
    static constexpr int CELL_WIDTH = 90;   // (int)(0.9 * 100)
    static constexpr int GAP = 8;
    static constexpr int NAME_BELOW = 77;
    static constexpr int NAME_CHARS = 14;
    static constexpr int WINDOW_WIDTH = 640;
    static constexpr int WINDOW_HEIGHT = 480;

    struct Cell {
        int Variable = -1;
        PlotRect Rect;
        std::vector<PlotBox> SegmentBars;  // filled, framed by BarFrame
        std::vector<PlotBox> BaseBars;     // outlined
        PiePlot::Pie BasePie;              // categorical: the population at full radius
        PiePlot::Pie SegmentPie;           // and the segment at 0.7
        bool Categorical = false;
        PlotText Name;
    };

    int Rows = 0;            // R
    int Columns = 0;         // C
    int ColumnsNeeded = 1;   // TC
    std::vector<int> Items;  // displayable variables in profile order
    std::vector<Cell> Cells;
    std::vector<std::string> Skipped;  // log lines of variables that cannot be shown

    // Rows and columns that fit a client area.
    static int RowsThatFit(int clientHeight);
    static int ColumnsThatFit(int clientWidth);
    // The window height for varCount variables at the creation width: a row of 85 + 8 per
    // needed row plus the margins, at most 480.
    static int InitialHeight(int varCount);

    static SegmentPage Compute(VisStudy& study, int segment, int firstColumn, int clientWidth,
                               int clientHeight);

    // The ">" and "<" rules: whether a step is possible from firstColumn.
    bool CanPageRight(int firstColumn) const { return firstColumn + Columns < ColumnsNeeded; }
    static bool CanPageLeft(int firstColumn) { return firstColumn > 0; }
    // ">" on the first page: some items did not fit.
    bool MoreThanShown() const { return Cells.size() < Items.size(); }
};

// The first variable, in profile order, whose cell stored in the segment's statistics holds
// the point; -1 for none.
int SegmentCellAt(const VisStudy& study, int segment, int x, int y);
