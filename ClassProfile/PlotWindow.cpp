/*
 * Base for both plot windows: the constructor fixes the title, font, size and save action, and
 * PaintFrame draws what every plot shares before the derived paintEvent adds bars or points.
 */
#include "ClassProfile/PlotWindow.h"

#include <QPainter>

#include "ClassProfile/core/FrequencyPlot.h"
#include "classlib/gui/CreateNamedFont.h"
#include "classlib/gui/data/PlotPainter.h"
#include "classlib/gui/data/SavePictureAction.h"

namespace {
// 8 points at the screen's 96 dots per inch.
constexpr int FONT_HEIGHT = 11;
}  // namespace

PlotWindow::PlotWindow(const std::string& title, const char* name, QWidget* owner)
    : QWidget(owner, Qt::Window) {
    setWindowTitle(QString::fromStdString(title));
    setAccessibleName(QString::fromStdString(title));
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(CreateNamedFont("Courier New", FONT_HEIGHT));
    setMinimumHeight(FrequencyPlot::MIN_HEIGHT);
    resize(FrequencyPlot::WINDOW_WIDTH, FrequencyPlot::WINDOW_HEIGHT);
    SavePictureAction::AddTo(this);
}

bool PlotWindow::PaintFrame(QPainter& p, const QRect& client, const PlotRect& plot,
                            const std::vector<PlotText>& texts,
                            const std::vector<PlotLine>& ticks) {
    // The background is filled first even when no plot fits, so a tiny window still shows a plain
    // background.
    p.fillRect(client, PlotPainter::Color(PLOT_BACKGROUND));
    // A plot rectangle with no width or height means the window is too small; callers skip their
    // bars or points when this returns false.
    if (plot.Width <= 0 || plot.Height <= 0)
        return false;
    p.fillRect(PlotPainter::Rect(plot), Qt::white);
    PlotPainter::Frame(p, plot);
    p.setPen(Qt::black);
    PlotPainter::Texts(p, texts);
    for (const PlotLine& tick : ticks)
        PlotPainter::Line(p, tick);
    return true;
}
