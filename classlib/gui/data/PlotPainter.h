#pragma once
#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <vector>

#include "classlib/visual/PiePlot.h"
#include "classlib/visual/PlotShapes.h"

class QPainter;

// Draws the shapes the Qt-free plot arithmetic computes, as the visualizer's windows do: boxes
// filled and outlined in black, texts placed by their anchor, pies as clockwise slices.
class PlotPainter {
  public:
    static QColor Color(const PlotColor& c) { return QColor(c.R, c.G, c.B); }
    static QRect Rect(const PlotRect& r) { return QRect(r.X, r.Y, r.Width, r.Height); }

    // A filled box gets its colour inside and a black outline on its border pixels; an
    // unfilled one only the outline.
    static void Box(QPainter& p, const PlotBox& box);
    static void Boxes(QPainter& p, const std::vector<PlotBox>& boxes);
    static void Frame(QPainter& p, const PlotRect& r);
    // Placed by its anchor; a text wider than its MaxWidth in the painter's font is drawn in
    // FitToWidth's font.
    static void Text(QPainter& p, const PlotText& text);
    // The font, or the largest smaller pixel size of it, in which text is at most width wide
    // (measured with the font's metrics); never below MIN_PIXELS.
    static QFont FitToWidth(const QFont& font, const QString& text, int width);
    static constexpr int MIN_PIXELS = 6;
    static void Texts(QPainter& p, const std::vector<PlotText>& texts);
    static void Line(QPainter& p, const PlotLine& line);
    static void Pie(QPainter& p, const PiePlot::Pie& pie);
};
