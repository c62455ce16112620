#include "ClassProfile/FrequencyPlotWindow.h"

#include <QPainter>

#include "classlib/gui/CreateNamedFont.h"
#include "classlib/gui/data/PlotPainter.h"
#include "classlib/gui/data/SavePictureAction.h"

namespace {
// 8 points at the screen's 96 dots per inch.
constexpr int FONT_HEIGHT = 11;
}  // namespace

FrequencyPlotWindow::FrequencyPlotWindow(FrequencyPlot::Bins bins, std::string name, QWidget* owner)
    : QWidget(owner, Qt::Window), Bins_(std::move(bins)), Name_(std::move(name)) {
    const QString title = QString::fromStdString("PlotView   " + Name_);
    setWindowTitle(title);
    setAccessibleName(title);
    setObjectName("PlotView");
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(CreateNamedFont("Courier New", FONT_HEIGHT));
    setMinimumHeight(FrequencyPlot::MIN_HEIGHT);
    resize(FrequencyPlot::WINDOW_WIDTH, FrequencyPlot::WINDOW_HEIGHT);
    SavePictureAction::AddTo(this);
}

void FrequencyPlotWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), PlotPainter::Color(PLOT_BACKGROUND));
    const FrequencyPlot::Picture picture = FrequencyPlot::Compute(Bins_, Name_, width(), height());
    if (picture.Plot.Width <= 0 || picture.Plot.Height <= 0)
        return;
    p.fillRect(PlotPainter::Rect(picture.Plot), Qt::white);
    PlotPainter::Frame(p, picture.Plot);
    p.setPen(Qt::black);
    PlotPainter::Texts(p, picture.Texts);
    for (const PlotLine& tick : picture.Ticks)
        PlotPainter::Line(p, tick);
    PlotPainter::Boxes(p, picture.Bars);
}
