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

    DispError::Layout Layout;
    DispError::Grid Grid;
    PlotRect Plot;
    std::vector<PlotLine> GridLines;  // horizontal ones first, then the vertical ones
    std::vector<PlotText> Labels;
    std::vector<int> PointsX;  // one point per pixel column, joined from the first
    std::vector<int> PointsY;
    PlotText Position;

    static ErrorPlotPicture Compute(const DispError& history, int clientWidth, int clientHeight);
};
