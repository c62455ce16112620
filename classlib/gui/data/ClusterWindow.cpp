#include "classlib/gui/data/ClusterWindow.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>
#include <mutex>
#include <vector>

#include "classlib/gui/data/CanvasWidget.h"
#include "classlib/gui/data/MapColor.h"
#include "classlib/kohonen/Layer.h"
#include "classlib/visual/DispClusters.h"

ClusterWindow::ClusterWindow(DispClusters& clusters, QWidget* owner)
    : QWidget(owner, Qt::Window), Clusters_(clusters) {
    setWindowTitle("Display Clusters");
    setAccessibleName("Display Clusters");
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    CanvasWidget::SetBackground(*this, QColor(192, 192, 192));
    move(250, 100);
    resize(DispClusters::WINDOW_WIDTH, DispClusters::WINDOW_HEIGHT);
    UpdateLayout();
    Clusters_.SetView(this);
}

ClusterWindow::~ClusterWindow() {
    Clusters_.SetView(nullptr);
}

template <typename F>
void ClusterWindow::OnWindowThread(F&& f) {
    if (QThread::currentThread() == thread())
        f();
    else
        QMetaObject::invokeMethod(this, std::forward<F>(f), Qt::QueuedConnection);
}

void ClusterWindow::Show(int flag) {
    OnWindowThread([this, flag] {
        UpdateLayout();
        setVisible(flag == 1);
    });
}

void ClusterWindow::BringToTop() {
    OnWindowThread([this] { raise(); });
}

void ClusterWindow::Repaint() {
    OnWindowThread([this] {
        CellSlots_.clear();
        update();
    });
}

void ClusterWindow::SetTitle(const std::string& title) {
    OnWindowThread([this, title] { setWindowTitle(QString::fromStdString(title)); });
}

void ClusterWindow::PaintCell(int cell, int slot) {
    OnWindowThread([this, cell, slot] {
        CellSlots_[cell] = slot;
        update();
    });
}

void ClusterWindow::UpdateLayout() {
    Clusters_.SetClientArea(0, 0, width(), height());
}

void ClusterWindow::paintEvent(QPaintEvent*) {
    std::vector<int> screen = Clusters_.ScreenSnapshot();
    for (const auto& [cell, slot] : CellSlots_) {
        if (cell >= 0 && std::size_t(cell) < screen.size())
            screen[std::size_t(cell)] = slot;
    }
    std::vector<int> markers(screen.size(), 0);
    if (Layer* layer = Clusters_.Segmentation().GetLayer()) {
        std::lock_guard lock(DispClusters::StateMutex());
        for (std::size_t n = 0; n < markers.size(); ++n)
            markers[n] = layer->GetMarker(int(n));
    }
    QPainter painter(this);
    const int inset = Clusters_.MarkerInset();
    for (std::size_t n = 0; n < screen.size(); ++n) {
        const DispClusters::CellRect r = Clusters_.GetCellRect(int(n));
        const QRect fill(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1));
        painter.fillRect(fill, MapColor(DispClusters::SlotColor(screen[n])));
        if (markers[n] == 1)
            painter.fillRect(fill.adjusted(inset, inset, -inset, -inset), MARKER_COLOR);
    }
}

void ClusterWindow::resizeEvent(QResizeEvent*) {
    UpdateLayout();
}

void ClusterWindow::mouseMoveEvent(QMouseEvent* event) {
    Clusters_.MouseMove(event->position().toPoint().x(), event->position().toPoint().y());
}

void ClusterWindow::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        Clusters_.LeftButtonDown(p.x(), p.y());
    else if (event->button() == Qt::RightButton)
        Clusters_.RightButtonDown(p.x(), p.y());
}

void ClusterWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up)
        Clusters_.KeyUp();
    else if (event->key() == Qt::Key_Down)
        Clusters_.KeyDown();
    else
        QWidget::keyPressEvent(event);
}
