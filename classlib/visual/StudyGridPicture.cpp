/*
 * Builds the paint-ready picture of the segmentation results grid for one client size: names, row
 * labels, histogram cells, the summary bar and the scroll-button states. It also does hit testing
 * and the scroll steps. Compute takes its geometry from ComputeStudyLayout, then walks the visible
 * rows starting after RowScroll. As it goes, it writes back into the study each row's bounds and
 * the summary band bounds, and it clears the placed marks of each drawn row. ScrollStudyGrid
 * changes only the study's scroll fields, and its true result tells the caller to compute the
 * picture again.
 */
#include "classlib/visual/StudyGridPicture.h"

#include <algorithm>

#include "classlib/base/ColorTables.h"
#include "classlib/visual/VisStudy.h"

namespace {

// Five colours, which GridBarColor cycles through by bin.
constexpr PlotColor BAR_COLORS[] = {
    {0, 0, 200}, {0, 255, 0}, {255, 0, 0}, {255, 255, 0}, {0, 255, 255}};
constexpr int NAME_LINE_1_Y = 15;
constexpr int NAME_LINE_2_Y = 30;
constexpr float BAR_FILL = 0.9f;

// Cuts the name to at most chars characters; an absent name gives an empty string.
std::string Shortened(const std::optional<std::string>& name, std::size_t chars) {
    return name ? name->substr(0, std::min(chars, name->size())) : std::string();
}

void AddRowLabels(StudyGridPicture& p, const VisStudy& study, int segment, int y) {
    const VisStudy::Segment& s = study.Segments[std::size_t(segment)];
    const int line = p.Layout.TextLineHeight;
    // SelectedTotals[0] is the segment's record count; segment 0's is the population the
    // percentage divides by.
    const std::int32_t count = s.SelectedTotals[0];
    // The labels end before the first cell, which would cover what overhangs.
    constexpr int room = StudyLayout::GRID_LEFT - StudyLayout::ROW_LABEL_X - 1;
    const auto label = [&](int at, std::string text) {
        p.Texts.push_back({StudyLayout::ROW_LABEL_X, at, std::move(text), TextAnchor::Left, room});
    };
    // Three lines one TextLineHeight apart: the identifier, the record count and the share.
    label(y, FormatText("ID# %d", s.Id));
    label(y + line, FormatText("%ld", long(count)));
    label(y + 2 * line, SegmentPercentText(count, study.Segments[0].SelectedTotals[0]));
}

void SetButtons(StudyGridPicture& p, const VisStudy& study) {
    const StudyLayout& l = p.Layout;
    // Sorted grids never scroll sideways.
    p.ShowLeft = !study.Sorted && study.FirstColumn > 0;
    p.ShowRight = !study.Sorted && study.FirstColumn + l.VisibleColumns < study.InputCount;
    p.ShowUp = study.RowScroll > 0;
    // Segment 0 is not a row: with 10 segments (9 rows), RowScroll 5 and 4 visible rows, 9 < 9
    // fails and Down hides.
    p.ShowDown = study.RowScroll + l.VisibleRows < study.SegCount() - 1;
}

}  // namespace

PlotColor GridBarColor(int bin) {
    // Bin 7 takes colour 2.
    return BAR_COLORS[bin % 5];
}

std::vector<PlotBox> GridCellBars(int x, int y, int w, int h,
                                  const std::array<std::int32_t, 10>& counts, std::int32_t total) {
    std::vector<PlotBox> bars;
    // An empty segment gives no bars, which also keeps the division below from dividing by zero.
    if (total == 0)
        return bars;
    // Integer bar width: a 90-pixel cell gives bars 9 wide.
    const int b = w / 10;
    const float t = static_cast<float>(total);
    for (int k = 0; k < 10; ++k) {
        // With h 76, counts[k] 50 and total 100: 74 * 0.9 * 50 / 100 = 33.3, so rise is 33 and the
        // bar's top is y + 75 - 33.
        const int rise = static_cast<int>(float(h - 2) * BAR_FILL * float(counts[k]) / t);
        // Bins too small for one pixel are dropped, so a cell can have fewer than ten bars.
        if (rise <= 0)
            continue;
        bars.push_back({{x + k * b, y + h - 1 - rise, b, rise}, GridBarColor(k), true});
    }
    return bars;
}

std::string SegmentPercentText(std::int32_t count, std::int32_t population) {
    // A count of 25 in 200 gives "12.5%".
    const float share = population == 0 ? 0.0f : 100.0f * float(count) / float(population);
    return FormatText("%4.1f%%", double(share));
}

std::vector<PlotBox> SummaryBarBands(const PlotRect& bar, const std::vector<std::int32_t>& counts,
                                     const std::vector<std::int32_t>& ids) {
    std::vector<PlotBox> bands;
    // counts[0] is the population, which every share divides by.
    if (counts.empty() || counts[0] <= 0)
        return bands;
    double sum = 0.0;
    int top = bar.Y;
    for (std::size_t s = 1; s < counts.size(); ++s) {
        const double f = double(counts[s]) / double(counts[0]);
        // Heights truncate, so the bands can fall short of the bar; a negative count gives height
        // 0.
        const int height = std::max(static_cast<int>(bar.Height * f), 0);
        // A segment without an identifier uses its index s.
        const int id = s < ids.size() ? ids[s] : int(s);
        bands.push_back(
            {{bar.X, top, bar.Width, height}, ColorOfTable(GetClusterColor(id - 1)), true});
        top += height;
        sum += f;
    }
    // With bar.Height 200 and shares summing to 0.9, a 20-pixel unfilled band is added; a sum of
    // 0.96 adds none.
    if (sum < StudyGridPicture::REMAINDER_LIMIT) {
        const int height = static_cast<int>(bar.Height * (1.0 - sum));
        bands.push_back({{bar.X, top, bar.Width, height}, {}, false});
    }
    return bands;
}

StudyGridPicture StudyGridPicture::Compute(VisStudy& study, int clientWidth, int clientHeight) {
    StudyGridPicture p;
    const int sc = study.SegCount();
    // With no segments, only NoFile is set.
    if (sc == 0) {
        p.NoFile = true;
        return p;
    }
    p.Layout = ComputeStudyLayout(clientWidth, clientHeight, study.Sorted, sc);
    const StudyLayout& l = p.Layout;
    // When no row fits, the picture holds only the layout.
    if (l.VisibleRows < 1)
        return p;

    p.Texts.push_back(
        {StudyLayout::SUMMARY_BAR_X, NAME_LINE_1_Y, ShownFileName(study.DataFileName)});
    p.Texts.push_back(
        {StudyLayout::SUMMARY_BAR_X, NAME_LINE_2_Y, ShownFileName(study.OriginalFileName)});
    // There are never more columns than variables.
    const int columns = std::min(l.VisibleColumns, int(study.InputCount));
    if (!study.Sorted) {
        for (int c = 0; c < columns; ++c) {
            // A negative variable index leaves that column without a name.
            const int v = study.IndexToIndex(c + study.FirstColumn);
            if (v < 0)
                continue;
            p.Texts.push_back({StudyLayout::ColumnLeft(c) + StudyLayout::CELL_WIDTH / 2,
                               l.RowTop(1) - COLUMN_NAME_ABOVE,
                               Shortened(study.Variables[std::size_t(v)].Name, COLUMN_NAME_CHARS),
                               TextAnchor::Center});
        }
    }

    int bottom = l.RowTop(1);
    // Visible row i shows segment i + RowScroll, so segment 0 never gets a row.
    for (int i = 1; i < sc && i <= l.VisibleRows && i + study.RowScroll < sc; ++i) {
        const int s = i + study.RowScroll;
        const int y = l.RowTop(i);
        AddRowLabels(p, study, s, y);
        VisStudy::Segment& seg = study.Segments[std::size_t(s)];
        seg.RowTop = y;
        seg.RowBottom = y + StudyLayout::CELL_HEIGHT;
        // The row's bounds are set and its placed marks cleared before the sorted columns choose
        // their variables below.
        study.ClearPlaced(s);
        Row row;
        row.Segment = s;
        for (int c = 0; c < columns; ++c) {
            // In sorted grids the study chooses each cell's variable per segment, once per column.
            const int v = study.Sorted ? study.ChooseSortedVariable(s)
                                       : study.IndexToIndex(c + study.FirstColumn);
            if (v < 0)
                continue;
            const int x = StudyLayout::ColumnLeft(c);
            const VisStudy::CountGroup& g = seg.Stats[std::size_t(v)].Groups[0];
            Cell cell;
            cell.Variable = v;
            cell.Frame = {x, y, StudyLayout::CELL_WIDTH, StudyLayout::CELL_HEIGHT};
            cell.Bars = GridCellBars(x, y, StudyLayout::CELL_WIDTH, StudyLayout::CELL_HEIGHT,
                                     g.Counts, g.Total);
            if (study.Sorted) {
                p.Texts.push_back(
                    {x, y - SORTED_NAME_ABOVE,
                     Shortened(study.Variables[std::size_t(v)].Name, SORTED_NAME_CHARS)});
            }
            row.Cells.push_back(std::move(cell));
            // GridRight ends at the right edge of the last cell placed, in whichever row that was.
            p.GridRight = x + StudyLayout::CELL_WIDTH;
        }
        row.Extent = {StudyLayout::GRID_LEFT, y, p.GridRight - StudyLayout::GRID_LEFT,
                      StudyLayout::CELL_HEIGHT};
        p.Rows.push_back(std::move(row));
        // bottom tracks the last row's end plus the gap; it sets the summary frame's height.
        bottom = y + StudyLayout::CELL_HEIGHT + l.RowGap;
    }
    // Rows drawn before the last cell fixed the grid's right end reach it too.
    for (Row& row : p.Rows)
        row.Extent.Width = p.GridRight - StudyLayout::GRID_LEFT;

    // The summary frame runs from the first row's top to bottom.
    p.SummaryFrame = {StudyLayout::SUMMARY_BAR_X, l.RowTop(1), StudyLayout::SUMMARY_BAR_WIDTH,
                      bottom - l.RowTop(1)};
    std::vector<std::int32_t> counts, ids;
    // Every segment feeds the bar, including segment 0 as the population and rows scrolled out of
    // view.
    for (const VisStudy::Segment& seg : study.Segments) {
        counts.push_back(seg.SelectedTotals[0]);
        ids.push_back(seg.Id);
    }
    p.SummaryBands = SummaryBarBands(p.SummaryFrame, counts, ids);
    // Band b is segment b + 1; the loop stops at the unfilled remainder, which belongs to no
    // segment.
    for (std::size_t b = 0; b < p.SummaryBands.size() && b + 1 < std::size_t(sc); ++b) {
        if (!p.SummaryBands[b].Filled)
            break;
        VisStudy::Segment& seg = study.Segments[b + 1];
        seg.BandTop = p.SummaryBands[b].Rect.Y;
        seg.BandBottom = p.SummaryBands[b].Rect.Y + p.SummaryBands[b].Rect.Height;
        seg.BandRight = p.SummaryFrame.X + p.SummaryFrame.Width;
    }
    SetButtons(p, study);
    return p;
}

int StudyGridPicture::SegmentAt(int x, int y) const {
    // A point left of the grid or past its right end misses before any row is tested.
    if (Rows.empty() || x < StudyLayout::GRID_LEFT || x >= GridRight)
        return -1;
    for (const Row& row : Rows) {
        if (row.Extent.Contains(x, y))
            return row.Segment;
    }
    return -1;
}

bool ScrollStudyGrid(VisStudy& study, const StudyLayout& layout, GridScroll action) {
    switch (action) {
        case GridScroll::Up:
            if (study.RowScroll <= 0)
                return false;
            --study.RowScroll;
            return true;
        case GridScroll::Down:
            // Down stops once the last segment row, SegCount - 1, is visible.
            if (study.RowScroll + layout.VisibleRows >= study.SegCount() - 1)
                return false;
            ++study.RowScroll;
            return true;
        case GridScroll::Right:
            // Right stops once the last variable is in the visible columns.
            if (study.FirstColumn + layout.VisibleColumns >= study.InputCount)
                return false;
            ++study.FirstColumn;
            return true;
        case GridScroll::Left:
            if (study.FirstColumn <= 0)
                return false;
            --study.FirstColumn;
            return true;
    }
    // Reached only for a value outside the four actions.
    return false;
}
