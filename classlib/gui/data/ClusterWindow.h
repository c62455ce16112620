#pragma once
#include <map>

#include "classlib/gui/data/CanvasWidget.h"
#include "classlib/visual/ClusterView.h"

class DispClusters;
class QMenuBar;

// The "Display Clusters" window: the map's cells in their segments' colours, the segment
// centres as magenta squares, and in manual mode the clicks and arrow keys that grow the
// region. It draws from the segmentation's ScreenSnapshot and reads the markers under its
// mutex, so a segmentation running on the worker never shows half done.
class ClusterWindow : public CanvasWidget, public ClusterView {
  public:
    static constexpr QColor MARKER_COLOR = QColor(255, 0, 255);

    // Hidden at (250, 100), a map area of 320 x 400 under a menu bar ("Window" with "Save
    // Picture..."); becomes clusters' view until destroyed.
    explicit ClusterWindow(DispClusters& clusters, QWidget* owner = nullptr);
    ~ClusterWindow() override;
    QMenuBar* MenuBar() const { return MenuBar_; }

    // ClusterView; safe from any thread: they run on the window's thread.
    void Show(int flag) override;
    void BringToTop() override;
    void Repaint() override;
    void SetTitle(const std::string& title) override;
    void PaintCell(int cell, int slot) override;

  private:
    void Paint(QPainter& painter);
    void Pressed(Qt::MouseButton button, int x, int y);
    bool KeyPressed(int key);
    template <typename F>
    void OnWindowThread(F&& f);
    void UpdateLayout();

    DispClusters& Clusters_;
    QMenuBar* MenuBar_ = nullptr;
    // Cells drawn with another slot since the last full repaint (the selected cell).
    std::map<int, int> CellSlots_;
};
