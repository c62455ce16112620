/*
 * Shows one variable's bar chart: the bins are kept as given, and each repaint recomputes the
 * picture for the current size and draws the bars only when PaintFrame found room for a plot.
 */
#include "ClassProfile/FrequencyPlotWindow.h"

#include <QPainter>

#include "classlib/gui/data/PlotPainter.h"

FrequencyPlotWindow::FrequencyPlotWindow(FrequencyPlot::Bins bins, std::string name, QWidget* owner)
    : PlotWindow("PlotView   " + name, "PlotView", owner),
      Bins_(std::move(bins)),
      Name_(std::move(name)) {}

void FrequencyPlotWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const FrequencyPlot::Picture picture = FrequencyPlot::Compute(Bins_, Name_, width(), height());
    if (PaintFrame(p, rect(), picture.Plot, picture.Texts, picture.Ticks))
        PlotPainter::Boxes(p, picture.Bars);
}
