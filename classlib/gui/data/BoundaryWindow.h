#pragma once
#include <QImage>
#include <QMainWindow>
#include <QPoint>
#include <vector>

#include "classlib/visual/BoundaryGeometry.h"

class CanvasWidget;
class Layer;
class QPainter;

// The "Boundary Map" window: the map in pseudo-3-D, a wall between every two neighbouring
// cells as high and as red as they are far apart. Moving over it (with tracking on) and
// clicking report a cell as (column, row) through Tracked and Clicked, which the map view
// receives queued, as posted messages.
class BoundaryWindow : public QMainWindow {
    Q_OBJECT
  public:
    static constexpr QColor BACKGROUND = QColor(192, 192, 192);

    BoundaryWindow(int side, const Layer* layer, QWidget* owner = nullptr);

    void SetTracking(int flag) { Tracking_ = flag == 1; }
    bool Tracking() const { return Tracking_; }
    // Raises the walls around cell for the distances to their neighbours, at the scale.
    void ShowBoundary(int cell);
    void Show(int flag) { setVisible(flag == 1); }

    double Scale() const { return Scale_; }
    int SelectedCell() const { return Selected_; }
    const BoundaryGeometry& Geometry() const { return Geometry_; }
    const std::vector<int>& RightWalls() const { return Right_; }
    const std::vector<int>& DownWalls() const { return Down_; }
    CanvasWidget* Canvas() const { return Canvas_; }

  signals:
    void Tracked(int column, int row);
    void Clicked(int column, int row);

  private:
    void Paint(QPainter& painter);
    void Render();
    // Where a click reports the cell.
    QRect ClickArea(int cell) const;
    void MouseMoved(int x, int y);
    void Pressed(Qt::MouseButton button, int x, int y);
    bool KeyPressed(int key);

    CanvasWidget* Canvas_ = nullptr;
    BoundaryGeometry Geometry_;
    const Layer* Layer_ = nullptr;
    double Scale_ = 2.0;
    bool Tracking_ = false;
    int Selected_ = -1;
    QPoint Mouse_{1, 1};
    std::vector<int> Right_;
    std::vector<int> Down_;
    // The walls drawn once per change and copied to the window on every paint.
    QImage Picture_;
    bool PictureValid_ = false;
};
