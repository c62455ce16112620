#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "classlib/visual/ClusterGeometry.h"
#include "classlib/visual/ClusterSegmentation.h"
#include "classlib/visual/ClusterView.h"

class ByteReader;
class ByteWriter;
class Layer;
class Progress;
class VisStudy;

// The "Display Clusters" window's logic: the segmentation of the map (ClusterSegmentation),
// where its cells are drawn (ClusterGeometry), the names and title the window shows and the
// mouse and keys it routes. One per opened visualization file.
//
// Locking: the segmentation's accessors lock ClusterSegmentation::StateMutex() (also reachable
// as DispClusters::StateMutex()) themselves. A painter takes the slots with ScreenSnapshot()
// first, then locks StateMutex() only while it reads the cells' markers and GIDs from the
// layer; the worker writes them all in one phase under that mutex.
class DispClusters {
  public:
    static constexpr int BORDER = ClusterGeometry::BORDER;
    static constexpr int SLOT_UNASSIGNED = ClusterGeometry::SLOT_UNASSIGNED;
    static constexpr int SLOT_HIGHLIGHT = ClusterGeometry::SLOT_HIGHLIGHT;
    static constexpr double INITIAL_RADIUS = ClusterSegmentation::INITIAL_RADIUS;
    static constexpr double MINIMUM_RADIUS = ClusterSegmentation::MINIMUM_RADIUS;
    static constexpr int WINDOW_WIDTH = 320;
    static constexpr int WINDOW_HEIGHT = 400;

    using MapLayout = ClusterGeometry::Layout;
    using CellRect = ClusterGeometry::CellRect;

    // A map of side x side cells whose names (one per mining variable) number at most maxNames.
    DispClusters(int side, int maxNames);
    DispClusters(const DispClusters&) = delete;
    DispClusters& operator=(const DispClusters&) = delete;

    // 0, or -1 (logged) when maxNames names are stored already.
    int SetName(const std::string& name);
    void SetBaseStudy(VisStudy* study) { Segmentation_.SetBaseStudy(study); }
    void SetLayer(Layer* layer) { Segmentation_.SetLayer(layer); }
    // Called after every manual region change; the viewer installs its Redisplay.
    void SetChangeCallback(std::function<void()> callback) {
        ChangeCallback_ = std::move(callback);
    }
    void SetView(ClusterView* view);

    ClusterSegmentation& Segmentation() { return Segmentation_; }
    const ClusterSegmentation& Segmentation() const { return Segmentation_; }

    // The segmentation (see ClusterSegmentation).
    int CreateCentroids(int count) { return Segmentation_.CreateCentroids(count); }
    void DeleteCentroids() { Segmentation_.DeleteCentroids(); }
    double GetEuclideanDistance(int j, int n) { return Segmentation_.GetEuclideanDistance(j, n); }
    int ShowDivisions(Layer* layer) { return Segmentation_.ShowDivisions(layer); }
    // The viewer runs it on its worker through SegmentationJob.
    int AutoSegment(Layer* layer, int requested, Progress* progress = nullptr) {
        return Segmentation_.AutoSegment(layer, requested, progress);
    }
    int KMeansProcessing(Layer* layer, int requested, Progress* progress = nullptr) {
        return Segmentation_.KMeansProcessing(layer, requested, progress);
    }
    void ManualSegInit() { Segmentation_.ManualSegInit(); }
    // Changes the radius by delta and makes the region around cell (-1: the cell under the
    // last mouse position); the title shows the region, and the change callback runs.
    // Refused (logged, nothing changed) while the centroids have no vectors, as after reading
    // a file.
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
    // A cell clicked in the map view: NewMatch (0, cell) in manual mode, else nothing.
    void ClickCell(int cell);

    // The cluster block (see ClusterBlock).
    void Serialize(ByteWriter& out) const { Segmentation_.Serialize(out); }
    int DeSerialize(ByteReader& in) { return Segmentation_.DeSerialize(in); }

    int GetSegmentCount() const { return Segmentation_.GetSegmentCount(); }

    // Geometry (see ClusterGeometry), kept under StateMutex() like the rest of the state.
    void SetClientArea(int left, int top, int width, int height);
    MapLayout GetLayout() const;
    int HitTest(int x, int y) const;
    CellRect GetCellRect(int cell) const;
    int MarkerInset() const;
    static std::uint32_t SlotColor(int slot) { return ClusterGeometry::SlotColor(slot); }

    int ScreenSlot(int cell) const { return Segmentation_.ScreenSlot(cell); }
    std::vector<int> ScreenSnapshot() const { return Segmentation_.ScreenSnapshot(); }

    int GetSide() const { return Segmentation_.GetSide(); }
    int GetCellCount() const { return Segmentation_.GetCellCount(); }
    double GetRadius() const { return Segmentation_.GetRadius(); }
    double GetCoverage() const { return Segmentation_.GetCoverage(); }
    int GetTotalCount() const { return Segmentation_.GetTotalCount(); }
    int GetAssignedCount() const { return Segmentation_.GetAssignedCount(); }
    bool IsManual() const { return Segmentation_.IsManual(); }
    int GetLastCenter() const { return Segmentation_.GetLastCenter(); }
    int GetSelectedCell() const;
    const std::string& GetTitle() const { return Title_; }
    const std::vector<std::string>& GetNames() const { return Names_; }

    static std::mutex& StateMutex() { return ClusterSegmentation::StateMutex(); }
    static int CentroidCount() { return ClusterSegmentation::CentroidCount(); }
    static int ValueCount() { return ClusterSegmentation::ValueCount(); }
    static std::vector<Centroid> Centroids() { return ClusterSegmentation::Centroids(); }
    static std::vector<Centroid> BestCentroids() { return ClusterSegmentation::BestCentroids(); }
    static CenterListArray CenterList() { return ClusterSegmentation::CenterList(); }

  private:
    void SetTitle(const std::string& title);
    std::string CellTitle(const Layer& layer, int cell, bool withPosition) const;

    ClusterSegmentation Segmentation_;
    ClusterGeometry Geometry_;
    std::function<void()> ChangeCallback_;
    ClusterView* View_ = nullptr;
    int MouseX_ = 0;
    int MouseY_ = 0;
    int SelectedCell_ = 0;
    int MaxNames_ = 0;
    std::vector<std::string> Names_;
    std::string Title_ = "Display Clusters";
};
