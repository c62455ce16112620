#pragma once
#include <cstdint>
#include <string>
#include <vector>

class ByteReader;
class ByteWriter;

// The training-error history a visualization file carries, and the arithmetic of its plot.
// The "Error Plot" window draws from this object; nothing here draws.
class DispError {
  public:
    static constexpr int DEFAULT_STORAGE = 5000;
    static constexpr int WINDOW_WIDTH = 750;
    static constexpr int WINDOW_HEIGHT = 300;
    static constexpr int SIDE_MARGIN = 30;
    static constexpr int TOP_MARGIN = 20;
    static constexpr int GRID_SPACING = 50;

    struct Layout {
        int PlotLeft = 0, PlotTop = 0, PlotWidth = 0, PlotHeight = 0;
        int ScrollX = 0, ScrollY = 0, ScrollWidth = 0, ScrollHeight = 15;
        int VisibleCount = 0;  // one stored value per pixel column
        int PlotBottom() const { return PlotTop + PlotHeight; }
    };

    struct GridLine {
        int Y = 0;
        std::string Label;
    };

    // The horizontal grid and the value scale for a plot rectangle and a value range.
    struct Grid {
        int Divisions = 3;
        int DivisionHeight = 0;
        double Step = 0.0;
        const char* Format = "%4.4f";
        std::vector<GridLine> Lines;  // labelled lines from the bottom up
        double Span = 0.0;            // value that the whole plot height stands for
    };

    // A new plot: 5000 zero values, nothing read, one step per point.
    DispError();

    // Reads the error-history block. 0, or -1 (after a log line for a wrong length) for a wrong
    // length or signature, or for a point count the block cannot hold; a refused block leaves
    // the history as it was.
    int ReadErrorFile(ByteReader& in);
    // Writes FileCounter values: an empty history when nothing was read.
    void WriteErrorFile(ByteWriter& out) const;

    // Pure plot arithmetic.
    static Layout ComputeLayout(int clientWidth, int clientHeight);
    static int DivisionCount(int plotHeight);
    static Grid ComputeGrid(const Layout& layout, double maximum, double minimum);
    // Pixel row of a value; values above the plot are drawn on its top edge, values below it
    // (negative errors) on its bottom edge.
    static int ValueToY(const Layout& layout, const Grid& grid, double value);

    // The first stored index shown for a display position.
    int FirstShown(int visibleCount) const;
    // Applies a scroll to position: limited to StorageSize - visible, then to at least 0.
    int ClampPosition(int position, int visibleCount) const;
    // The scroll bar's upper end: StorageSize minus the visible count (may be negative).
    int ScrollMaximum(int visibleCount) const { return StorageSize - visibleCount; }
    // "Position: %ld": the training step at the left edge.
    std::string PositionText() const;

    std::vector<double> ErrorArray;
    int StorageSize = DEFAULT_STORAGE;
    // Stored values read from the file (0 until a read succeeds); what the writer writes.
    int FileCounter = 0;
    double Maximum = 0.0;
    double Minimum = 0.0;
    int ErrorArrayIndex = 0;
    std::int32_t StepsPerPoint = 1;
};
