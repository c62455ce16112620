/*
 * Shows one chosen cell's distance colours in a QMainWindow whose canvas only paints. ShowProds
 * has DistanceColors fill Indexes_ with a colour step per cell and then repaints; while the window
 * is hidden it only records the cell, and Show computes that cell again on showing.
 */
#include "classlib/gui/data/DistanceWindow.h"

#include <QPainter>

#include "classlib/base/DiagnosticLog.h"
#include "classlib/gui/data/CanvasWidget.h"
#include "classlib/gui/data/MapColor.h"
#include "classlib/gui/data/PictureSaver.h"
#include "classlib/visual/DistanceColors.h"

DistanceWindow::DistanceWindow(int side, QWidget* owner)
    : QMainWindow(owner, Qt::Window),
      Side_(std::max(side, 0)),
      Indexes_(std::size_t(Side_) * std::size_t(Side_), 0) {
    setWindowTitle("Euclidean Distance");
    setAccessibleName("Euclidean Distance");
    Canvas_ = new CanvasWidget("Euclidean Distance", this);
    CanvasWidget::SetBackground(*Canvas_, QColor(192, 192, 192));
    CanvasWidget::Handlers handlers;
    handlers.Paint = [this](QPainter& painter) { Paint(painter); };
    Canvas_->SetHandlers(std::move(handlers));
    setCentralWidget(Canvas_);
    PictureSaver::AddMenu(*this);
    move(250, 100);
    resize(250, 300);
}

int DistanceWindow::ShowProds(const Layer* layer, int cell) {
    Cell_ = cell;
    // The cell is stored before the checks, so a hidden window still computes the latest cell once
    // Show makes it visible.
    if (!isVisible() || !layer)
        return 0;
    Layer_ = layer;
    // A nonzero result from CellSteps returns -1 without requesting a repaint.
    if (DistanceColors::CellSteps(*layer, Side_, cell, Indexes_) != 0)
        return -1;
    Canvas_->update();
    return 0;
}

void DistanceWindow::Show(int flag) {
    setVisible(flag == 1);
    if (flag == 1 && Layer_)
        ShowProds(Layer_, Cell_);
}

void DistanceWindow::Paint(QPainter& painter) {
    const DistanceColors::Layout l =
        DistanceColors::MakeLayout(0, Canvas_->width(), Canvas_->height(), Side_);
    for (int n = 0; n < int(Indexes_.size()); ++n) {
        const int index = Indexes_[std::size_t(n)];
        // Out-of-range steps are only logged; the cell is still painted with whatever StepColor
        // gives for that index.
        if (index > DistanceColors::STEP_COUNT - 1)
            LogF("DispProds::MsgProc() - CC1: %d\n", index);
        else if (index < DistanceColors::CHOSEN)
            LogF("DispProds::MsgProc() - CC2: %d\n", index);
        const DistanceColors::Rect r = l.CellFill(n, Side_);
        painter.fillRect(FillArea(r), MapColor(DistanceColors::StepColor(index)));
    }
}
