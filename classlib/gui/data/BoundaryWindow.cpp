/*
 * Shows a layer's boundary map as walls drawn into a cached image. Mouse moves and left clicks are
 * reported as column and row through the Tracked and Clicked signals. ShowBoundary recomputes the
 * wall values from the layer at the current scale and marks the image invalid. Paint redraws the
 * image only when it is invalid or the canvas size has changed, and the Up and Down keys change
 * the scale.
 */
#include "classlib/gui/data/BoundaryWindow.h"

#include <QPainter>
#include <QPolygon>

#include "classlib/base/DiagnosticLog.h"
#include "classlib/gui/data/CanvasWidget.h"
#include "classlib/gui/data/MapColor.h"
#include "classlib/gui/data/PictureSaver.h"

BoundaryWindow::BoundaryWindow(int side, const Layer* layer, QWidget* owner)
    : QMainWindow(owner, Qt::Window),
      Geometry_(side),
      Layer_(layer),
      Right_(std::size_t(Geometry_.GetSide()) * std::size_t(Geometry_.GetSide()), 0),
      Down_(Right_.size(), 0) {
    setWindowTitle("Boundary Map");
    setAccessibleName("Boundary Map");
    Canvas_ = new CanvasWidget("Boundary Map", this);
    Canvas_->SetHandlers({
        .Paint = [this](QPainter& painter) { Paint(painter); },
        .Resized =
            [this](int w, int h) {
                Geometry_.SetClientArea(0, 0, w, h);
                // A new client area changes the wall geometry, so the cached picture must be
                // redrawn.
                PictureValid_ = false;
            },
        .MouseMoved = [this](int x, int y) { MouseMoved(x, y); },
        .Pressed = [this](Qt::MouseButton b, int x, int y) { Pressed(b, x, y); },
        .KeyPressed = [this](int key) { return KeyPressed(key); },
    });
    Canvas_->SetCells({
        .Count =
            [this] {
                const int side = Geometry_.GetSide();
                return side * side;
            },
        .Area = [this](int cell) { return ClickArea(cell); },
        .Name = [this](int cell) { return CanvasWidget::NameOfCell(cell, Geometry_.GetSide()); },
        .Press =
            [this](int cell) {
                // A cell pressed through the canvas's cell list acts like a left click at the
                // centre of its area.
                const QPoint centre = ClickArea(cell).center();
                Pressed(Qt::LeftButton, centre.x(), centre.y());
            },
    });
    setCentralWidget(Canvas_);
    PictureSaver::AddMenu(*this);
    move(250, 100);
    resize(450, 300);
}

QRect BoundaryWindow::ClickArea(int cell) const {
    const int side = Geometry_.GetSide();
    // Cells are numbered row by row. Example: with side 8, cell 19 is column 3, row 2.
    const GridLayout::Rect r = Geometry_.ClickArea(cell % side, cell / side);
    return FillArea(r);
}

void BoundaryWindow::ShowBoundary(int cell) {
    Selected_ = cell;
    // Without a layer, the previous wall values are kept, but the selection still changes.
    if (Layer_)
        BoundaryGeometry::WallValues(*Layer_, Geometry_.GetSide(), Scale_, Right_, Down_);
    PictureValid_ = false;
    Canvas_->update();
}

void BoundaryWindow::Paint(QPainter& painter) {
    // Renders when the picture was invalidated or when the canvas size no longer matches the
    // cached image.
    if (!PictureValid_ || Picture_.size() != Canvas_->size())
        Render();
    painter.drawImage(0, 0, Picture_);
}

void BoundaryWindow::Render() {
    Picture_ = QImage(Canvas_->size(), QImage::Format_RGB32);
    PictureValid_ = true;
    QPainter painter(&Picture_);
    painter.fillRect(Picture_.rect(), BACKGROUND);
    painter.setPen(Qt::black);
    auto face = [&](const BoundaryGeometry::Face& f) {
        QPolygon polygon;
        for (const BoundaryGeometry::Point& p : f)
            polygon << QPoint(p.X, p.Y);
        painter.drawPolygon(polygon);
    };
    for (const BoundaryGeometry::Wall& wall : Geometry_.Walls(Right_, Down_, Selected_)) {
        painter.setBrush(MapColor(wall.Color));
        face(wall.Top);
        // A flat wall's side faces are lines on the top face's outline.
        if (wall.Height > 0) {
            face(wall.LeftFace);
            face(wall.RightFace);
        }
    }
}

void BoundaryWindow::MouseMoved(int x, int y) {
    // A repeated position is ignored, so a mouse that stays still emits nothing more. A point that
    // MapPoint cannot map emits nothing either.
    if (!Tracking_ || QPoint(x, y) == Mouse_)
        return;
    Mouse_ = QPoint(x, y);
    int column = 0, row = 0;
    if (Geometry_.MapPoint(x, y, column, row))
        emit Tracked(column, row);
}

void BoundaryWindow::Pressed(Qt::MouseButton button, int x, int y) {
    if (button != Qt::LeftButton)
        return;
    WriteLog("Boundary button down\n");
    // A click reports where it happened, also when tracking is off and no move was seen.
    Mouse_ = QPoint(x, y);
    int column = 0, row = 0;
    if (Geometry_.MapPoint(Mouse_.x(), Mouse_.y(), column, row))
        emit Clicked(column, row);
}

bool BoundaryWindow::KeyPressed(int key) {
    if (key == Qt::Key_Up)
        Scale_ += 1.0;
    else if (key == Qt::Key_Down)
        Scale_ = std::max(1.0, Scale_ - 1.0);
    else
        return false;
    setWindowTitle(QString::fromStdString(BoundaryGeometry::Title(Scale_)));
    // Recomputes the walls for the same selection at the new scale.
    ShowBoundary(Selected_);
    return true;
}
