#pragma once
#include <vector>

#include "classlib/visual/DispError.h"
#include "classlib/visual/PlotShapes.h"

class DispError;

// Everything the "Error Plot" window paints for a client area: the plot rectangle, the grid
// lines and their labels, the line through the visible values and the position text.
struct ErrorPlotPicture {
    static constexpr int LABEL_X_OFFSET = 55;  // labels start this far left of the plot
    static constexpr int LABEL_Y_OFFSET = 7;   // and this far above their line
    static constexpr int POSITION_BELOW = 25;  // "Position:" under the plot
    static constexpr PlotColor GRID_COLOR{200, 100, 100};
    static constexpr int TITLE_ABOVE = 20;  // the error axis's title above the top of the plot
    static constexpr const char* ERROR_TITLE = "Error";
    static constexpr const char* STEP_TITLE = "Training step";

    DispError::Layout Layout;
    DispError::Grid Grid;
    PlotRect Plot;
    std::vector<PlotLine> GridLines;  // horizontal ones first, then the vertical ones
    std::vector<PlotText> Labels;
    std::vector<int> PointsX;  // one point per pixel column, joined from the first
    std::vector<int> PointsY;
    PlotText Position;
    // What the axes count: the errors above the labels, the steps right under the plot's end
    // (the position line names the step at its left edge).
    std::vector<PlotText> Titles;

    static ErrorPlotPicture Compute(const DispError& history, int clientWidth, int clientHeight);
};
