/*
 * Draws a DispError history and keeps a horizontal scroll bar in step with its position.
 * PlaceScrollBar places the bar from DispError's layout, sets its range and page from the number
 * of visible points, and writes the clamped position back to the history. Moving the bar clamps
 * and stores the new position and repaints. Painting asks ErrorPlotPicture for the plot rectangle,
 * grid, labels and points and only draws them.
 */
#include "classlib/gui/data/ErrorPlotWindow.h"

#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "classlib/gui/CreateNamedFont.h"
#include "classlib/gui/data/PlotPainter.h"
#include "classlib/gui/data/SavePictureAction.h"
#include "classlib/visual/DispError.h"
#include "classlib/visual/ErrorPlotPicture.h"

namespace {
constexpr int FONT_HEIGHT = 14;
// The range a new plot's scroll bar starts with, before a history gives it one.
constexpr int INITIAL_SCROLL_RANGE = 500;
}  // namespace

ErrorPlotWindow::ErrorPlotWindow(DispError* history, QWidget* parent)
    : QWidget(parent, Qt::Window),
      History_(history),
      Scroll_(new QScrollBar(Qt::Horizontal, this)) {
    setWindowTitle("Error Plot");
    setAccessibleName("Error Plot");
    setObjectName("ErrorPlot");
    setFont(CreateNamedFont("Arial", FONT_HEIGHT));
    setGeometry(LEFT, TOP, DispError::WINDOW_WIDTH, DispError::WINDOW_HEIGHT);
    Scroll_->setAccessibleName("Position");
    // With no history PlaceScrollBar leaves the range alone, so the bar keeps this one.
    Scroll_->setRange(0, INITIAL_SCROLL_RANGE);
    connect(Scroll_, &QScrollBar::valueChanged, this, [this](int v) { Scrolled(v); });
    SavePictureAction::AddTo(this);
    PlaceScrollBar();
}

void ErrorPlotWindow::SetHistory(DispError* history) {
    History_ = history;
    PlaceScrollBar();
    update();
}

void ErrorPlotWindow::Show(int show) {
    if (show) {
        PlaceScrollBar();
        QWidget::show();
        update();
    } else {
        hide();
    }
}

void ErrorPlotWindow::PlaceScrollBar() {
    // The layout is computed from the current window size, so the bar is placed again after every
    // resize.
    const DispError::Layout l = DispError::ComputeLayout(width(), height());
    Scroll_->setGeometry(l.ScrollX, l.ScrollY, std::max(l.ScrollWidth, 0), l.ScrollHeight);
    if (!History_)
        return;
    // Signals are blocked while range and value change, so Scrolled does not run in the middle of
    // this update.
    const QSignalBlocker quiet(Scroll_);
    // The maximum comes from the history for the current visible count and is never below zero.
    Scroll_->setRange(0, std::max(History_->ScrollMaximum(l.VisibleCount), 0));
    Scroll_->setSingleStep(1);
    // A page is one screenful of points, at least 1 so even a tiny window can page.
    Scroll_->setPageStep(std::max(l.VisibleCount, 1));
    // The position is clamped before the bar gets it, so after a resize it lies within the new
    // range.
    History_->ErrorArrayIndex = History_->ClampPosition(History_->ErrorArrayIndex, l.VisibleCount);
    Scroll_->setValue(History_->ErrorArrayIndex);
}

void ErrorPlotWindow::Scrolled(int position) {
    if (!History_)
        return;
    const DispError::Layout l = DispError::ComputeLayout(width(), height());
    // The bar's value is clamped against the current visible count before it becomes the history's
    // position.
    History_->ErrorArrayIndex = History_->ClampPosition(position, l.VisibleCount);
    update();
}

void ErrorPlotWindow::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    PlaceScrollBar();
}

void ErrorPlotWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The background comes first, so a window without a history still shows an empty area.
    p.fillRect(rect(), PlotPainter::Color(PLOT_BACKGROUND));
    if (!History_)
        return;
    // All geometry is computed from the history and the current size on every paint; nothing is
    // kept between paints.
    const ErrorPlotPicture picture = ErrorPlotPicture::Compute(*History_, width(), height());
    p.fillRect(PlotPainter::Rect(picture.Plot), Qt::white);
    PlotPainter::Frame(p, picture.Plot);
    p.setPen(PlotPainter::Color(ErrorPlotPicture::GRID_COLOR));
    for (const PlotLine& line : picture.GridLines)
        PlotPainter::Line(p, line);
    p.setPen(Qt::black);
    PlotPainter::Texts(p, picture.Labels);
    // Consecutive points are joined; fewer than two points draw no line.
    for (std::size_t i = 1; i < picture.PointsX.size(); ++i) {
        p.drawLine(picture.PointsX[i - 1], picture.PointsY[i - 1], picture.PointsX[i],
                   picture.PointsY[i]);
    }
    PlotPainter::Text(p, picture.Position);
    PlotPainter::Texts(p, picture.Titles);
}
