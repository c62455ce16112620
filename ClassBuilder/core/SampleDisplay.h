#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "ClassBuilder/core/BuildLayout.h"

// Colours as red | green << 8 | blue << 16, as the colour tables hold them.
constexpr unsigned DISPLAY_WHITE = 0xFFFFFF;
constexpr unsigned DISPLAY_BLACK = 0x000000;
constexpr unsigned DISPLAY_RED = 0x0000FF;
// The brushes the current variable's band is inverted with: dark red for Skip, else dark blue.
constexpr unsigned HIGHLIGHT_SKIP = 130;
constexpr unsigned HIGHLIGHT_KEPT = 130u << 16;

// Pixel rectangle of the sample display in its owner's client coordinates; right and bottom
// are the last pixel columns and rows inside.
struct DisplayRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

// One piece of the display's picture, in the owner's client coordinates.
struct DisplayText {
    int X, Y;
    std::string Text;
};
struct DisplayLine {
    int X, Top, Bottom;
    unsigned Colour;
};
struct DisplayHandle {
    // The triangle (X - 5, Top + 1), (X + 5, Top + 1), (X, Top + 6).
    int X;
    int Points[6];
};
struct DisplayBand {
    int X0, X1, Top, Bottom;
    unsigned Brush;  // XOR-ed onto what lies below
};

// What the window draws, back to front: the white field in its black frame, the sample text,
// the boundaries with their handles, the inverted band of the current variable, and the
// transient lines of delete and add mode.
struct DisplayScene {
    DisplayRect Frame;
    std::vector<DisplayText> Texts;
    std::vector<DisplayLine> Lines;
    std::vector<DisplayHandle> Handles;
    std::vector<DisplayBand> Bands;
    // Delete mode's red line and add mode's line, over everything (the band included).
    std::vector<DisplayLine> Marks;
};

// The arithmetic of the builder's sample display: a grid of character cells whose first
// column is FirstVisibleColumn, the boundary of each variable 5 pixels right of its end
// column's left edge, and the marker row that remembers which pixel columns carry a
// boundary (-1) or the add line (1). Mouse positions map back to columns through the same
// grid, so what the user sees is what the hit tests find.
class SampleDisplay {
  public:
    static constexpr int MARGIN = 5;
    static constexpr int HANDLE = 5;
    static constexpr int MARK_BOUNDARY = -1;
    static constexpr int MARK_ADD = 1;
    // The first sample line's top, below the handles.
    static constexpr int TEXT_TOP = 20;
    // Where the display sits in its dialog: 25 pixels from the left, as wide as the client
    // area less 50, its bottom 80 pixels above the client's and 180 pixels high.
    static DisplayRect RectFor(int clientWidth, int clientHeight);

    void SetGeometry(const DisplayRect& rect, int charWidth, int lineHeight);
    const DisplayRect& Rect() const { return Rect_; }
    int CharWidth() const { return CharWidth_; }
    int LineHeight() const { return LineHeight_; }
    // (right - left - 10) / character width.
    int WidthInChars() const { return WidthInChars_; }

    // Left pixel of column c (absolute), and the column under pixel x.
    int BoundaryX(int endOffset) const;
    int ColumnAt(int x) const;
    bool Inside(int x, int y) const;
    bool StrictlyInside(int x, int y) const;
    // The 5 pixel rows from top + 1 where a boundary's handle can be grabbed.
    bool InHandleZone(int y) const;

    // The marker row for the layout's boundaries; the add line is kept.
    void MarkBoundaries(const BuildLayout& layout);
    int Marker(int x) const;
    void SetMarker(int x, int value);
    // The pixel of the nearest boundary within HANDLE pixels of x, or -1.
    int BoundaryNear(int x) const;
    // The nearest boundary pixel strictly left or right of x, or -1.
    int BoundaryLeftOf(int x) const;
    int BoundaryRightOf(int x) const;
    // The boundary pixel nearest to x, or -1 when there is none.
    int NearestBoundary(int x) const;
    // The add line's pixel, or -1; when several are marked the last counts (several > 1).
    int AddLine(int* count = nullptr) const;

    // The first variable with BeginOffset <= column <= EndOffset under (x, y), or -1.
    int FindVariableAt(const BuildLayout& layout, int x, int y) const;

    // The picture; lines is the sample, first the slot to draw from. drag is the pixel of the
    // boundary being dragged (-1: none) in place of dragged's own; red and add the transient
    // lines (-1: none).
    // Handles only in fixed mode: delimited columns are not dragged.
    DisplayScene Scene(const BuildLayout& layout, const std::string* lines, int first, int count,
                       int current, int redLine, int addLine) const;
    // A delimited layout's names set in their columns (to the right, as the rendered values
    // are, each cut to its column's width), to head the rendered sample lines.
    static std::string NamesLine(const BuildLayout& layout);

    int FirstVisibleColumn = 0;

  private:
    DisplayRect Rect_;
    int CharWidth_ = 1;
    int LineHeight_ = 1;
    int WidthInChars_ = 0;
    // One entry per pixel column from Left to Right.
    std::vector<int> Markers_;
};
