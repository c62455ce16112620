#pragma once
#include <QMainWindow>
#include <vector>

class CanvasWidget;
class Layer;
class QPainter;

// The "Euclidean Distance" window: every cell of the map coloured by its distance to the
// chosen cell, from red (near) to blue (far), the chosen cell white.
class DistanceWindow : public QMainWindow {
  public:
    DistanceWindow(int side, QWidget* owner = nullptr);

    // 0; -1 when the layer lacks a cell of the map. While hidden only the cell is remembered.
    int ShowProds(const Layer* layer, int cell);
    // Showing computes the remembered cell again when a layer was shown before.
    void Show(int flag);

    const std::vector<int>& Indexes() const { return Indexes_; }
    int RememberedCell() const { return Cell_; }
    CanvasWidget* Canvas() const { return Canvas_; }

  private:
    void Paint(QPainter& painter);

    CanvasWidget* Canvas_ = nullptr;
    int Side_ = 0;
    const Layer* Layer_ = nullptr;
    int Cell_ = 0;
    std::vector<int> Indexes_;
};
