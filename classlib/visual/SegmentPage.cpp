/*
 * Lays out the segment window's page. Compute sorts the variables into displayable items and works
 * out how many rows and columns of cells fit the client area. For each visible slot it draws a bar
 * pair or a pie pair comparing the segment with segment 0. It resets and then records each drawn
 * cell's rectangle in the segment's statistics, and SegmentCellAt hit-tests against those stored
 * rectangles, so a click maps to a cell of the latest Compute for that segment. Items fill rows of
 * a grid ColumnsNeeded wide, and firstColumn picks which columns show.
 */
#include "classlib/visual/SegmentPage.h"

#include <algorithm>

#include "classlib/visual/BarPlot.h"
#include "classlib/visual/VisStudy.h"

namespace {

constexpr int ROW_STEP = SegmentPage::BASE_CELL_HEIGHT + SegmentPage::GAP;  // 93
constexpr int COLUMN_STEP = SegmentPage::CELL_WIDTH + SegmentPage::GAP;     // 98

bool Displayable(std::int32_t type) {
    return type == VS_TYPE_INTEGER || type == VS_TYPE_REAL || type == VS_TYPE_CHARACTER;
}

void DrawNumeric(SegmentPage::Cell& cell, const VisStudy::VarStats& seg,
                 const VisStudy::VarStats& base) {
    BarPlot bars;
    // Each bar set is scaled to its own value count, so heights compare shares rather than raw
    // counts between the segment and the population.
    bars.SetData(seg.Groups[0].Counts);
    bars.SetYRange(0.0, seg.ValueCount);
    cell.SegmentBars = bars.Bars(cell.Rect, true);
    bars.SetData(base.Groups[0].Counts);
    bars.SetYRange(0.0, base.ValueCount);
    cell.BaseBars = bars.Bars(cell.Rect, false);
}

void DrawCategorical(SegmentPage::Cell& cell, const VisStudy& study, int segment, int v) {
    const VisStudy::VarStats& seg = study.Segments[std::size_t(segment)].Stats[std::size_t(v)];
    const VisStudy::VarStats& base = study.Segments[0].Stats[std::size_t(v)];
    PiePlot pie;
    const int n = static_cast<int>(base.CategoryNames.size());
    // Both pies take their slice count from the population's category list, so a category keeps
    // its colour in both; the segment's 0.7 disc shares the centre of the full one.
    pie.SetData(n, base.Groups[0].Counts, study.PieTotal(0, v));
    cell.BasePie = pie.Draw(cell.Rect, 1.0);
    pie.SetData(n, seg.Groups[0].Counts, study.PieTotal(segment, v));
    cell.SegmentPie = pie.Draw(cell.Rect, 0.7);
    cell.Categorical = true;
}

}  // namespace

int SegmentPage::RowsThatFit(int clientHeight) {
    // Integer division drops a partial row: height 480 gives (480 - 20) / 93 = 4 rows.
    return (clientHeight - 2 * TOP_MARGIN) / ROW_STEP;
}

int SegmentPage::ColumnsThatFit(int clientWidth) {
    // Width 640 gives (640 - 80) / 98 = 5 columns.
    return (clientWidth - 2 * SIDE_MARGIN) / COLUMN_STEP;
}

int SegmentPage::InitialHeight(int varCount) {
    const int columns = std::max(ColumnsThatFit(WINDOW_WIDTH), 1);
    // Rows needed at the creation width, rounded up: 12 variables in 5 columns need 3 rows, so 93
    // * 3 + 80 = 359 pixels.
    const int rows = (std::max(varCount, 0) + columns - 1) / columns;
    return std::min(ROW_STEP * rows + 2 * SIDE_MARGIN, WINDOW_HEIGHT);
}

SegmentPage SegmentPage::Compute(VisStudy& study, int segment, int firstColumn, int clientWidth,
                                 int clientHeight) {
    SegmentPage p;
    // An out-of-range segment returns an empty page and leaves every stored cell as it was.
    if (segment < 0 || segment >= study.SegCount())
        return p;
    VisStudy::Segment& seg = study.Segments[std::size_t(segment)];
    const VisStudy::Segment& base = study.Segments[0];
    for (int v = 0; v < study.VarCount(); ++v) {
        const std::int32_t type = study.Variables[std::size_t(v)].Type;
        if (Displayable(type))
            p.Items.push_back(v);
        else
            p.Skipped.push_back(FormatText("NONDISP: %c  Varindex: %d  i\n", char(type), v));
    }
    p.Rows = RowsThatFit(clientHeight);
    p.Columns = ColumnsThatFit(clientWidth);
    const int n = static_cast<int>(p.Items.size());
    // When the items overflow the visible grid, the grid is widened until the visible rows hold
    // them all: 23 items in 4 rows of 5 need (23 + 3) / 4 = 6 columns, one column page beyond the
    // first.
    if (p.Columns * p.Rows < n && p.Rows > 0)
        p.ColumnsNeeded = std::max((n + p.Rows - 1) / p.Rows, 1);
    else
        p.ColumnsNeeded = std::max(p.Columns, 1);
    // Every stored rectangle is reset first, so cells scrolled off this page stop answering
    // SegmentCellAt.
    for (VisStudy::VarStats& st : seg.Stats)
        st.Cell = VisStudy::Rect{};
    // A window too small for one cell shows none (and the spare space would divide by 0).
    if (p.Rows < 1 || p.Columns < 1)
        return p;
    // Spare width and height are spread evenly between cells: width 640 with 5 columns leaves (560
    // - 490) / 5 = 14 extra pixels per column.
    const int ex = (clientWidth - 2 * SIDE_MARGIN - COLUMN_STEP * p.Columns) / p.Columns;
    const int ey = (clientHeight - 2 * TOP_MARGIN - ROW_STEP * p.Rows) / p.Rows;

    for (int r = 0; r < p.Rows; ++r) {
        for (int c = 0; c < p.Columns; ++c) {
            const int k = firstColumn + c + p.ColumnsNeeded * r;
            // Slots past the last item stay empty, such as the tail of the last row.
            if (k >= n)
                continue;
            const int v = p.Items[std::size_t(k)];
            Cell cell;
            cell.Variable = v;
            cell.Rect = {SIDE_MARGIN + c * (COLUMN_STEP + ex), TOP_MARGIN + r * (ROW_STEP + ey),
                         CELL_WIDTH, CELL_HEIGHT};
            VisStudy::VarStats& st = seg.Stats[std::size_t(v)];
            // SegmentCellAt tests the rectangle stored here.
            st.Cell = {cell.Rect.X, cell.Rect.Y, cell.Rect.Width, cell.Rect.Height};
            if (study.Variables[std::size_t(v)].Type == VS_TYPE_CHARACTER)
                DrawCategorical(cell, study, segment, v);
            else
                DrawNumeric(cell, st, base.Stats[std::size_t(v)]);
            const std::string name = study.Variables[std::size_t(v)].Name.value_or("");
            // Names longer than 14 characters are cut; the name is centred under the cell.
            cell.Name = {cell.Rect.X + CELL_WIDTH / 2, cell.Rect.Y + NAME_BELOW,
                         name.substr(0, std::min<std::size_t>(NAME_CHARS, name.size())),
                         TextAnchor::Center};
            p.Cells.push_back(std::move(cell));
        }
    }
    return p;
}

int SegmentCellAt(const VisStudy& study, int segment, int x, int y) {
    if (segment < 0 || segment >= study.SegCount())
        return -1;
    const std::vector<VisStudy::VarStats>& stats = study.Segments[std::size_t(segment)].Stats;
    for (std::size_t v = 0; v < stats.size(); ++v) {
        const VisStudy::Rect& c = stats[v].Cell;
        // A stored rectangle with a negative X never matches.
        if (c.X >= 0 && PlotRect{c.X, c.Y, c.Width, c.Height}.Contains(x, y))
            return static_cast<int>(v);
    }
    return -1;
}
