#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "classlib/visual/PlotShapes.h"
#include "classlib/visual/StudyLayout.h"

class VisStudy;

// The "Segmentation Results" grid as painted for a client area: names, row labels, the small
// histogram cells, the summary bar of segment sizes and which scroll buttons show. Computing
// it marks the study as painting does: the placed marks of sorted rows, the row extents and
// the summary-bar bands of the segments.
struct StudyGridPicture {
    static constexpr int COLUMN_NAME_CHARS = 14;
    static constexpr int SORTED_NAME_CHARS = 12;
    static constexpr int COLUMN_NAME_ABOVE = 25;
    static constexpr int SORTED_NAME_ABOVE = 15;
    static constexpr double REMAINDER_LIMIT = 0.95;

    struct Cell {
        int Variable = -1;
        PlotRect Frame;
        std::vector<PlotBox> Bars;  // filled with their colour, then outlined
    };
    struct Row {
        int Segment = 0;
        PlotRect Extent;  // the cells' band: a click inside it opens the segment
        std::vector<Cell> Cells;
    };

    bool NoFile = false;  // no segments: "No File Open" centred, nothing else
    StudyLayout Layout;
    std::vector<PlotText> Texts;
    std::vector<Row> Rows;
    PlotRect SummaryFrame;
    std::vector<PlotBox> SummaryBands;  // the remainder band, when any, is last and unfilled
    int GridRight = 0;
    bool ShowUp = false, ShowDown = false, ShowLeft = false, ShowRight = false;

    static StudyGridPicture Compute(VisStudy& study, int clientWidth, int clientHeight);
    // The segment whose drawn row holds the point; -1 outside every row or left of the grid.
    int SegmentAt(int x, int y) const;
};

// The five bar colours of the grid's cells, cycled by bin.
PlotColor GridBarColor(int bin);

// One cell of the grid: the bars of count k rise from y + h - 1 by
// (int)((h - 2) * 0.9 * count / total) in single precision, each w / 10 wide. A total of 0
// (an empty segment) draws no bars.
std::vector<PlotBox> GridCellBars(int x, int y, int w, int h,
                                  const std::array<std::int32_t, 10>& counts, std::int32_t total);

// "%4.1f%%" of a segment's share of the population; 0.0 for an empty population.
std::string SegmentPercentText(std::int32_t count, std::int32_t population);

// The summary bar over a rectangle: one band per segment 1..n-1 in stored order, coloured with
// the cluster colour of the segment's identifier - 1, and an unfilled remainder band when the
// shares add up to less than 0.95. An empty population (counts[0] of 0 or less) has no bands.
std::vector<PlotBox> SummaryBarBands(const PlotRect& bar, const std::vector<std::int32_t>& counts,
                                     const std::vector<std::int32_t>& ids);

// The four scroll actions of the grid (buttons "Up", "Down", "Left", "Right" and the arrow
// keys); true when the study's scroll changed and the grid needs redrawing.
enum class GridScroll { Up, Down, Right, Left };
bool ScrollStudyGrid(VisStudy& study, const StudyLayout& layout, GridScroll action);
