#pragma once
#include <string>

// What the "Display Clusters" window does for the segmentation. The window implements it;
// the segmentation never draws. Show, BringToTop and Repaint may be called from the
// segmentation worker, so a window must hand them to its own thread. None of these is called
// while ClusterSegmentation::StateMutex() is held.
class ClusterView {
  public:
    virtual ~ClusterView() = default;
    // 1 shows the window (its layout recomputed from the client area), 0 hides it.
    virtual void Show(int flag) = 0;
    virtual void BringToTop() = 0;
    // Redraw the whole map from ScreenSnapshot() and the cells' markers.
    virtual void Repaint() = 0;
    virtual void SetTitle(const std::string& title) = 0;
    // Draw one cell now with a slot (SLOT_HIGHLIGHT for the selected cell).
    virtual void PaintCell(int cell, int slot) = 0;
};
