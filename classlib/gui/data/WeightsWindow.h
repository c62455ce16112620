#pragma once
#include <QMainWindow>
#include <string>
#include <vector>

class CanvasWidget;
class Layer;
class QPainter;
class QPushButton;

// The "Weights" window: the cell under the mouse in the map view, one bar per mining variable,
// measured against 1 ("Absolute") or against the cell's largest weight ("Normalized"; the
// button names the mode in use and switches it).
class WeightsWindow : public QMainWindow {
  public:
    static constexpr QColor BACKGROUND = QColor(190, 190, 190);

    explicit WeightsWindow(QWidget* parent = nullptr);

    // Room for n names; the window moves to (0, 0) at the height n bars need.
    void SetWeightCount(int n);
    // 0, or -1 (logged) for an index past the count.
    int SetName(int i, const std::string& name);
    // Remembers the cell and draws it while the window is shown.
    void ShowWeights(const Layer* layer, int cell, int row, int column);
    void Show(int flag);

    bool IsNormalized() const { return Normalized_; }
    int ShownCell() const { return Cell_; }
    QPushButton* ModeButton() const { return Button_; }
    CanvasWidget* Canvas() const { return Canvas_; }

  private:
    void Paint(QPainter& painter);
    void ToggleMode();

    CanvasWidget* Canvas_ = nullptr;
    QPushButton* Button_ = nullptr;
    std::vector<std::string> Names_;
    const Layer* Layer_ = nullptr;
    int Cell_ = -1;
    int Row_ = 0;
    int Column_ = 0;
    bool Normalized_ = false;
};
