/*
 * Turns an error history and a client size into the shapes of the Error Plot. DispError supplies
 * the layout, the grid and the value-to-pixel mapping. This function only places the lines,
 * labels, points and titles, so the window can paint the result with no further arithmetic.
 */
#include "classlib/visual/ErrorPlotPicture.h"

#include <algorithm>

ErrorPlotPicture ErrorPlotPicture::Compute(const DispError& history, int clientWidth,
                                           int clientHeight) {
    ErrorPlotPicture p;
    p.Layout = DispError::ComputeLayout(clientWidth, clientHeight);
    const DispError::Layout& l = p.Layout;
    p.Plot = {l.PlotLeft, l.PlotTop, l.PlotWidth, l.PlotHeight};
    p.Grid = DispError::ComputeGrid(l, history.Maximum, history.Minimum);
    const int right = l.PlotLeft + l.PlotWidth;
    for (const DispError::GridLine& line : p.Grid.Lines) {
        p.GridLines.push_back({l.PlotLeft, line.Y, right, line.Y});
        p.Labels.push_back(
            {l.PlotLeft - LABEL_X_OFFSET, line.Y - LABEL_Y_OFFSET, line.Label, TextAnchor::Left});
    }
    // Vertical lines fall every 50 pixels, starting one spacing right of the left edge and never
    // on the right edge.
    for (int x = l.PlotLeft + DispError::GRID_SPACING; x < right; x += DispError::GRID_SPACING)
        p.GridLines.push_back({x, l.PlotTop, x, l.PlotBottom()});

    // Nothing to draw against a plot of no height: the grid has no span then.
    if (l.PlotHeight > 0 && p.Grid.DivisionHeight > 0) {
        // One value is drawn per pixel column, starting at FirstShown. A 750-wide client gives 645
        // columns, so with StorageSize 5000 and ErrorArrayIndex 4800 the values 4355 to 4999 are
        // drawn. stored keeps the index inside the vector even when StorageSize exceeds its size.
        const int first = history.FirstShown(l.VisibleCount);
        const int stored = std::min(history.StorageSize, int(history.ErrorArray.size()));
        for (int i = 0; i < l.VisibleCount && first + i < stored; ++i) {
            p.PointsX.push_back(l.PlotLeft + i);
            p.PointsY.push_back(DispError::ValueToY(
                l, p.Grid, history.ErrorArray[static_cast<std::size_t>(first + i)]));
        }
    }
    p.Position = {l.PlotLeft, l.PlotBottom() + POSITION_BELOW, history.PositionText(),
                  TextAnchor::Left};
    p.Titles.push_back(
        {l.PlotLeft - LABEL_X_OFFSET, l.PlotTop - TITLE_ABOVE, ERROR_TITLE, TextAnchor::Left});
    p.Titles.push_back(
        {l.PlotLeft + l.PlotWidth, l.PlotBottom() + POSITION_BELOW, STEP_TITLE, TextAnchor::Right});
    return p;
}
