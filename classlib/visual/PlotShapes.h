#pragma once
#include <cstdint>
#include <string>

#include "classlib/base/Routines.h"

// What the visualizer's windows paint, in client pixels, as the Qt-free arithmetic hands it to
// them. A rectangle covers X .. X + Width - 1 and Y .. Y + Height - 1; a text's Y is the top of
// its line, and Anchor says whether X is its left end, its centre or its right end.
struct PlotRect {
    int X = 0, Y = 0, Width = 0, Height = 0;
    bool Contains(int x, int y) const {
        return x >= X && x < X + Width && y >= Y && y < Y + Height;
    }
    bool operator==(const PlotRect&) const = default;
};

struct PlotColor {
    int R = 0, G = 0, B = 0;
    bool operator==(const PlotColor&) const = default;
};

// A colour of the process's colour tables (red | green << 8 | blue << 16).
inline PlotColor ColorOfTable(std::uint32_t c) {
    return {int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff)};
}

struct PlotBox {
    PlotRect Rect;
    PlotColor Fill;
    bool Filled = true;  // else only outlined
};

struct PlotLine {
    int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

enum class TextAnchor { Left, Center, Right };

struct PlotText {
    int X = 0, Y = 0;
    std::string Text;
    TextAnchor Anchor = TextAnchor::Left;
    // The room the text has across (0: any); a wider text is drawn smaller to fit it.
    int MaxWidth = 0;
};

// Window background and cell brush shared by the study's windows.
constexpr PlotColor PLOT_BACKGROUND{190, 190, 190};
constexpr PlotColor PLOT_CELL_BRUSH{240, 240, 240};

// Slice and bar palette of the segment and variable windows; item i uses colour i mod 9.
PlotColor PaletteColor(int i);
