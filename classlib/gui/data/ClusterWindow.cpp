/*
 * Shows a DispClusters segmentation in its own top-level window and feeds the window's input back
 * to it. The constructor wires paint, resize, mouse and key events to DispClusters or to local
 * helpers, exposes the side × side cells to assistive tools, and registers the window as the
 * segmentation's view; the destructor withdraws it. The ClusterView calls may come from another
 * thread, so each runs on the window's thread, queued when needed. Painting combines a snapshot of
 * screen slots with the per-cell slots recorded by PaintCell and with the layer's markers.
 */
#include "classlib/gui/data/ClusterWindow.h"

#include <QMenuBar>
#include <QPainter>
#include <QThread>
#include <mutex>
#include <vector>

#include "classlib/gui/data/MapColor.h"
#include "classlib/gui/data/PictureSaver.h"
#include "classlib/kohonen/Layer.h"
#include "classlib/visual/DispClusters.h"

ClusterWindow::ClusterWindow(DispClusters& clusters, QWidget* owner)
    : CanvasWidget("Display Clusters", owner), Clusters_(clusters) {
    // The flag makes this widget its own top-level window while owner stays its parent.
    setWindowFlags(Qt::Window);
    setWindowTitle("Display Clusters");
    SetHandlers({
        .Paint = [this](QPainter& painter) { Paint(painter); },
        .Resized = [this](int, int) { UpdateLayout(); },
        .MouseMoved = [this](int x, int y) { Clusters_.MouseMove(x, y); },
        .Pressed = [this](Qt::MouseButton b, int x, int y) { Pressed(b, x, y); },
        .KeyPressed = [this](int key) { return KeyPressed(key); },
    });
    SetCells({
        .Count =
            [this] {
                const int side = Clusters_.GetSide();
                return side * side;
            },
        .Area = [this](int cell) { return FillArea(Clusters_.GetCellRect(cell)); },
        .Name = [this](int cell) { return CanvasWidget::NameOfCell(cell, Clusters_.GetSide()); },
        .Press =
            [this](int cell) {
                // An assistive press is replayed as a left click at the cell's centre, so it takes
                // the same DispClusters path as a real click.
                const QPoint centre = FillArea(Clusters_.GetCellRect(cell)).center();
                Pressed(Qt::LeftButton, centre.x(), centre.y());
            },
    });
    CanvasWidget::SetBackground(*this, QColor(192, 192, 192));
    // The picture users most want to keep is saved like the other map windows'; the map keeps
    // its area below the bar.
    MenuBar_ = new QMenuBar(this);
    PictureSaver::AddMenu(*MenuBar_, *this);
    move(250, 100);
    // The menu bar's height is added so the map area below it keeps the full DispClusters size.
    resize(DispClusters::WINDOW_WIDTH, DispClusters::WINDOW_HEIGHT + MenuBar_->sizeHint().height());
    UpdateLayout();
    // Registered last, so DispClusters only reaches a fully built view.
    Clusters_.SetView(this);
}

ClusterWindow::~ClusterWindow() {
    Clusters_.SetView(nullptr);
}

template <typename F>
void ClusterWindow::OnWindowThread(F&& f) {
    // On the window's thread the work runs at once; from any other thread the callable is queued
    // to the window's event loop and runs after this call returns.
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
        // A full repaint redraws from the snapshot, so earlier per-cell slots are dropped.
        CellSlots_.clear();
        update();
    });
}

void ClusterWindow::SetTitle(const std::string& title) {
    OnWindowThread([this, title] { setWindowTitle(QString::fromStdString(title)); });
}

void ClusterWindow::PaintCell(int cell, int slot) {
    OnWindowThread([this, cell, slot] {
        // A later call for the same cell replaces the earlier slot.
        CellSlots_[cell] = slot;
        update();
    });
}

void ClusterWindow::UpdateLayout() {
    // The bar takes the top strip and DispClusters is given the area below it, so its cell
    // rectangles and hit tests start under the bar.
    const int bar = MenuBar_ ? MenuBar_->sizeHint().height() : 0;
    if (MenuBar_)
        MenuBar_->setGeometry(0, 0, width(), bar);
    Clusters_.SetClientArea(0, bar, width(), height() - bar);
}

void ClusterWindow::Paint(QPainter& painter) {
    // Per-cell slots are applied to a copy of the snapshot; cells outside it are ignored.
    std::vector<int> screen = Clusters_.ScreenSnapshot();
    for (const auto& [cell, slot] : CellSlots_) {
        if (cell >= 0 && std::size_t(cell) < screen.size())
            screen[std::size_t(cell)] = slot;
    }
    std::vector<int> markers(screen.size(), 0);
    if (Layer* layer = Clusters_.Segmentation().GetLayer()) {
        // The markers are read under the shared state mutex so a segmentation running elsewhere is
        // never read halfway through an update.
        std::lock_guard lock(DispClusters::StateMutex());
        for (std::size_t n = 0; n < markers.size(); ++n)
            markers[n] = layer->GetMarker(int(n));
    }
    const int inset = Clusters_.MarkerInset();
    for (std::size_t n = 0; n < screen.size(); ++n) {
        const DispClusters::CellRect r = Clusters_.GetCellRect(int(n));
        const QRect fill = FillArea(r);
        painter.fillRect(fill, MapColor(DispClusters::SlotColor(screen[n])));
        // Only a marker of exactly 1 draws the inset magenta square over the cell's colour.
        if (markers[n] == 1)
            painter.fillRect(fill.adjusted(inset, inset, -inset, -inset), MARKER_COLOR);
    }
}

void ClusterWindow::Pressed(Qt::MouseButton button, int x, int y) {
    if (button == Qt::LeftButton)
        Clusters_.LeftButtonDown(x, y);
    else if (button == Qt::RightButton)
        Clusters_.RightButtonDown(x, y);
}

// Only the up and down arrows are used; other keys return false so CanvasWidget passes them on to
// QWidget.
bool ClusterWindow::KeyPressed(int key) {
    if (key == Qt::Key_Up)
        Clusters_.KeyUp();
    else if (key == Qt::Key_Down)
        Clusters_.KeyDown();
    else
        return false;
    return true;
}
