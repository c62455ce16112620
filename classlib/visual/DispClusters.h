#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "classlib/visual/KMeansKernel.h"

class ByteReader;
class ByteWriter;
class Layer;
class Progress;
class VisStudy;

// What the "Display Clusters" window does for the segmentation. The window implements it;
// the segmentation never draws. Show, BringToTop and Repaint may be called from the
// segmentation worker, so a window must hand them to its own thread. None of these is called while
// DispClusters::StateMutex() is held.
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

// The division of the Kohonen map's cells into segments: automatic (k-means over the cells'
// weight vectors, each weighted by its NeighborhoodCount, 30 deterministic restarts) or manual
// (the cells within a radius of a clicked cell against all others). The segment of a cell is
// kept in its GID.
//
// The centroids, the best restart, CenterList and ValueCount are one set per process, as the
// segmentation was designed. A worker segments on its own copies and writes them, the screen
// slots, the cells' GIDs and markers and the base study's groups in one phase under
// StateMutex(); painting takes the same mutex (or a ScreenSnapshot) and sees either the old
// segmentation or the new one. The accessors below lock the mutex themselves: a painter takes
// the slots with ScreenSnapshot() first, then locks StateMutex() only while it reads the
// cells' markers and GIDs from the layer.
class DispClusters {
  public:
    static constexpr int BORDER = 20;
    static constexpr int SLOT_UNASSIGNED = -1;
    static constexpr int SLOT_HIGHLIGHT = 1000;
    static constexpr double INITIAL_RADIUS = 0.4;
    static constexpr double MINIMUM_RADIUS = 0.05;
    static constexpr int WINDOW_WIDTH = 320;
    static constexpr int WINDOW_HEIGHT = 400;

    struct MapLayout {
        int Left = 0, Top = 0, CellWidth = 0, CellHeight = 0, MapWidth = 0, MapHeight = 0;
    };

    struct CellRect {
        int Left = 0, Top = 0, Right = 0, Bottom = 0;
    };

    // A map of side x side cells whose names (one per mining variable) number at most maxNames.
    DispClusters(int side, int maxNames);
    // Releases the process's centroids too; no segmentation job may still be running.
    ~DispClusters();
    DispClusters(const DispClusters&) = delete;
    DispClusters& operator=(const DispClusters&) = delete;

    // 0, or -1 (logged) when maxNames names are stored already.
    int SetName(const std::string& name);
    void SetBaseStudy(VisStudy* study) { BaseVisual_ = study; }
    void SetLayer(Layer* layer);
    void SetChangeCallback(std::function<void()> callback) {
        ChangeCallback_ = std::move(callback);
    }
    void SetView(ClusterView* view) { View_ = view; }

    // Centroids of ValueCount (= InputCount of map cell 1) zeros, replacing the old ones;
    // logs and creates nothing when there are no inputs or count < 1. Returns count always.
    int CreateCentroids(int count);
    void DeleteCentroids();

    // The distance from centroid j to cell n. No centroids, a bad index or a cell whose input
    // count is not ValueCount ends the process, as the segmentation cannot go on.
    double GetEuclideanDistance(int j, int n);

    // Assigns every cell to its nearest centroid and marks the centres. -1 (logged and
    // reported) when a cell is missing from the layer, or (logged) when the centroids have no
    // vectors yet.
    int ShowDivisions(Layer* layer);

    // The automatic segmentation: ends manual mode, then KMeansProcessing. The viewer runs it
    // on its worker through SegmentationJob.
    // 0 when the map was segmented; -1 refused (logged) with nothing changed; 1 cancelled
    // through progress, nothing changed.
    int AutoSegment(Layer* layer, int requested, Progress* progress = nullptr);
    int KMeansProcessing(Layer* layer, int requested, Progress* progress = nullptr);

    // Manual segmentation. ManualSegInit puts every cell in segment 2 (screen slot 1, outside
    // any region) until the first click, since the segment count is 2 from then on.
    void ManualSegInit();
    // Changes the radius by delta and makes the region around cell (-1: the cell under the
    // last mouse position). Refused (logged, nothing changed) while the centroids have no
    // vectors, as after reading a file.
    void NewMatch(double delta, int cell);
    void LocateRegion(int j);

    void SetSelectedCell(int cell);

    // Window events.
    void MouseMove(int x, int y);
    void LeftButtonDown(int x, int y);
    void RightButtonDown(int x, int y);
    // The arrow keys widen or narrow the manual region; outside manual mode they do nothing.
    void KeyUp();
    void KeyDown();

    // The cluster block.
    void Serialize(ByteWriter& out) const;
    // The segment count the block holds, or -1 (logged) for a block that ends early or a
    // count it cannot hold. A wrong signature ends the process.
    int DeSerialize(ByteReader& in);

    // 2 in manual mode, else the count of the last automatic segmentation (or of the file).
    int GetSegmentCount() const;

    // Geometry: the window calls SetClientArea on every resize and before drawing.
    void SetClientArea(int left, int top, int width, int height);
    MapLayout GetLayout() const;
    // The cell under a point, or -1.
    int HitTest(int x, int y) const;
    CellRect GetCellRect(int cell) const;
    // Inset of the magenta centre square on every side.
    int MarkerInset() const;
    // Colour of a slot: black unassigned, white highlight, else cluster colour slot.
    static std::uint32_t SlotColor(int slot);

    int ScreenSlot(int cell) const;
    std::vector<int> ScreenSnapshot() const;

    int GetSide() const { return Side_; }
    int GetCellCount() const { return CellCount_; }
    double GetRadius() const;
    double GetCoverage() const;
    int GetTotalCount() const;
    int GetAssignedCount() const;
    bool IsManual() const;
    int GetLastCenter() const;
    int GetSelectedCell() const;
    const std::string& GetTitle() const { return Title_; }
    const std::vector<std::string>& GetNames() const { return Names_; }

    // The module state, for the window and for tests.
    static std::mutex& StateMutex();
    static int CentroidCount();
    static int ValueCount();
    static std::vector<Centroid> Centroids();
    static std::vector<Centroid> BestCentroids();
    static CenterListArray CenterList();

  private:
    struct MapCopy;

    int CheckCells(Layer* layer, bool fromShowDivisions);
    bool HasVectors(int j) const;
    void CommitAssignment(Layer* layer, const std::vector<int>& winner,
                          const std::vector<int>& closest);
    double DistanceLocked(int j, int n) const;
    std::string LocateRegionLocked(int j);
    void SetTitle(const std::string& title);
    std::string CellTitle(const char* format, int cell, bool withPosition) const;
    void Notify(bool repaint, const std::string& title);

    Layer* TheLayer_ = nullptr;
    std::function<void()> ChangeCallback_;
    VisStudy* BaseVisual_ = nullptr;
    ClusterView* View_ = nullptr;
    double Coverage_ = 0.0;
    double Radius_ = INITIAL_RADIUS;
    std::int64_t TotalCount_ = 0;
    std::int64_t AssignedCount_ = 0;
    bool Manual_ = false;
    int LastCenter_ = -1;
    int MouseX_ = 0;
    int MouseY_ = 0;
    int SelectedCell_ = 0;
    int CellCount_ = 0;
    std::vector<int> ScreenArray_;
    int Side_ = 0;
    MapLayout Layout_;
    int MaxNames_ = 0;
    std::vector<std::string> Names_;
    int SegmentCount_ = 0;
    std::string Title_ = "Display Clusters";
};
