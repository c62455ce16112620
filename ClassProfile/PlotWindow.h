#pragma once
#include <QWidget>
#include <string>
#include <vector>

#include "classlib/visual/PlotShapes.h"

// What the frequency and scatter plot windows share: a window of its own over its owner (the
// definition window, which takes it along when it closes), 600 by 320 and never lower than 200
// pixels, "Courier New" text, "Save Picture..." on its context menu, and the grey background
// with the white, framed plot and its axis labels and ticks.
class PlotWindow : public QWidget {
    Q_OBJECT

  public:
    PlotWindow(const std::string& title, const char* name, QWidget* owner);

  protected:
    // Paints the background, then the plot with its texts and ticks; false when the window is
    // too small to hold a plot.
    static bool PaintFrame(QPainter& p, const QRect& client, const PlotRect& plot,
                           const std::vector<PlotText>& texts, const std::vector<PlotLine>& ticks);
};
