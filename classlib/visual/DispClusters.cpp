/*
 * Routes the Display Clusters window's events to the segmentation and geometry, and keeps the
 * window's title and selected cell. Mouse positions, the selection and the layout are written
 * under StateMutex(), and cell titles are built under it because they read the layer's GIDs. Every
 * call on the view is made after the lock is released. All manual-mode edits go through NewMatch,
 * which retitles, repaints and runs the change callback once the segmentation accepts a change.
 */
#include "classlib/visual/DispClusters.h"

#include <algorithm>
#include <cstdio>

#include "classlib/base/Fatal.h"
#include "classlib/base/Routines.h"
#include "classlib/kohonen/Layer.h"
#include "classlib/kohonen/Neuron.h"

// A negative maxNames becomes 0, so every SetName call is then refused.
DispClusters::DispClusters(int side, int maxNames)
    : Segmentation_(side), Geometry_(side), MaxNames_(std::max(maxNames, 0)) {}

int DispClusters::SetName(const std::string& name) {
    if (static_cast<int>(Names_.size()) >= MaxNames_) {
        WriteLog("DispClusters::SetName() - NamesUsed >= MaxNames\n");
        return -1;
    }
    Names_.push_back(name);
    return 0;
}

void DispClusters::SetView(ClusterView* view) {
    View_ = view;
    Segmentation_.SetView(view);
}

void DispClusters::NewMatch(double delta, int cell) {
    // A negative cell means the last stored mouse position. That position and the layout are read
    // under the lock, which is released before the segmentation is called.
    if (cell < 0) {
        std::lock_guard lock(StateMutex());
        cell = Geometry_.HitTest(MouseX_, MouseY_);
    }
    const std::optional<std::string> title = Segmentation_.NewMatch(delta, cell);
    // No value means the change was refused: no repaint and no callback. An empty title still
    // repaints but keeps the current title.
    if (!title)
        return;
    if (!title->empty())
        SetTitle(*title);
    if (View_)
        View_->Repaint();
    if (ChangeCallback_)
        ChangeCallback_();
}

void DispClusters::LocateRegion(int j) {
    const std::string title = Segmentation_.LocateRegion(j);
    if (!title.empty())
        SetTitle(title);
    if (View_)
        View_->Repaint();
}

// The names come from the neuron's largest and second-largest weight indexes, and are empty when
// no name is stored at that index. Row and column come from the row-major cell number: side 10,
// cell 37 gives row 3, column 7.
std::string DispClusters::CellTitle(const Layer& layer, int cell, bool withPosition) const {
    // Caller holds the lock, which guards the cells' GIDs; cell is on the map.
    const Neuron* n = layer.GetNeuron(cell);
    auto name = [&](int i) -> const char* {
        return i >= 0 && i < static_cast<int>(Names_.size()) ? Names_[std::size_t(i)].c_str() : "";
    };
    const char* first = name(n->GetLargestWeightIndex());
    const char* second = name(n->GetSecondLargestWeightIndex());
    char text[512];
    if (withPosition) {
        const int side = Segmentation_.GetSide();
        const int row = cell / side;
        std::snprintf(text, sizeof text, "Cell (%d, %d), Segment # %d - %s, %s", row,
                      cell - row * side, n->GetGID(), first, second);
    } else {
        std::snprintf(text, sizeof text, "Segment # %d - %s, %s", n->GetGID(), first, second);
    }
    return text;
}

void DispClusters::SetSelectedCell(int cell) {
    if (cell < 0 || cell >= GetCellCount())
        return;
    const Layer* layer = Segmentation_.GetLayer();
    if (!layer)
        Fatal(1, "DispClusters::SetSelectedCell() - TheLayer is NULL\n");
    std::string title;
    int previous = 0;
    {
        // The title is built under the lock because it reads the cell's GID. The painting below
        // runs after the lock is released, as the view requires.
        std::lock_guard lock(StateMutex());
        title = CellTitle(*layer, cell, true);
        previous = SelectedCell_;
        SelectedCell_ = cell;
    }
    SetTitle(title);
    // The previous cell is redrawn with its own slot to drop its highlight; it is skipped when it
    // lies off the map.
    if (View_) {
        if (previous >= 0 && previous < GetCellCount())
            View_->PaintCell(previous, ScreenSlot(previous));
        View_->PaintCell(cell, SLOT_HIGHLIGHT);
    }
}

void DispClusters::MouseMove(int x, int y) {
    const Layer* layer = Segmentation_.GetLayer();
    const bool manual = IsManual();
    std::string title;
    {
        std::lock_guard lock(StateMutex());
        MouseX_ = x;
        MouseY_ = y;
        const int cell = Geometry_.HitTest(x, y);
        if (!layer || cell < 0 || manual)
            return;
        title = CellTitle(*layer, cell, false);
    }
    SetTitle(title);
}

void DispClusters::LeftButtonDown(int x, int y) {
    {
        std::lock_guard lock(StateMutex());
        MouseX_ = x;
        MouseY_ = y;
    }
    if (IsManual())
        NewMatch(0.0, -1);
}

void DispClusters::RightButtonDown(int x, int y) {
    {
        std::lock_guard lock(StateMutex());
        MouseX_ = x;
        MouseY_ = y;
    }
    if (IsManual() && GetCoverage() < 100.0)
        NewMatch(0.0, -1);
}

void DispClusters::KeyUp() {
    // Each press changes the radius by 0.1 around GetLastCenter(), not around the cell under the
    // mouse.
    if (IsManual())
        NewMatch(+0.1, GetLastCenter());
}

void DispClusters::KeyDown() {
    if (IsManual())
        NewMatch(-0.1, GetLastCenter());
}

void DispClusters::ClickCell(int cell) {
    if (IsManual())
        NewMatch(0.0, cell);
}

void DispClusters::SetClientArea(int left, int top, int width, int height) {
    std::lock_guard lock(StateMutex());
    Geometry_.SetClientArea(left, top, width, height);
}

DispClusters::MapLayout DispClusters::GetLayout() const {
    std::lock_guard lock(StateMutex());
    return Geometry_.GetLayout();
}

// Unlocked, as the window calls it: only the window thread changes the layout.
int DispClusters::HitTest(int x, int y) const {
    return Geometry_.HitTest(x, y);
}

DispClusters::CellRect DispClusters::GetCellRect(int cell) const {
    std::lock_guard lock(StateMutex());
    return Geometry_.GetCellRect(cell);
}

int DispClusters::MarkerInset() const {
    std::lock_guard lock(StateMutex());
    return Geometry_.MarkerInset();
}

int DispClusters::GetSelectedCell() const {
    std::lock_guard lock(StateMutex());
    return SelectedCell_;
}

void DispClusters::SetTitle(const std::string& title) {
    Title_ = title;
    if (View_)
        View_->SetTitle(title);
}
