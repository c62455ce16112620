#pragma once
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "classlib/visual/KMeansKernel.h"

class ByteReader;
class ByteWriter;
class ClusterView;
class Layer;
class Progress;
class VisStudy;

// The division of the Kohonen map's cells into segments: automatic (k-means over the cells'
// weight vectors, each weighted by its NeighborhoodCount, 30 deterministic restarts) or manual
// (the cells within a radius of a clicked cell against all others). The segment of a cell is
// kept in its GID; the screen slot of a cell is what the window draws for it.
//
// The centroids, the best restart, CenterList and ValueCount are one set per process, as the
// segmentation was designed. A worker segments on its own copies and writes them, the screen
// slots, the cells' GIDs and markers and the base study's groups in one phase under
// StateMutex(); painting takes the same mutex (or a ScreenSnapshot) and sees either the old
// segmentation or the new one. Every public operation locks the mutex itself, so none may be
// called while holding it.
class ClusterSegmentation {
  public:
    static constexpr double INITIAL_RADIUS = 0.4;
    static constexpr double MINIMUM_RADIUS = 0.05;

    // A map of side x side cells.
    explicit ClusterSegmentation(int side);
    // Releases the process's centroids too; no segmentation job may still be running.
    ~ClusterSegmentation();
    ClusterSegmentation(const ClusterSegmentation&) = delete;
    ClusterSegmentation& operator=(const ClusterSegmentation&) = delete;

    void SetBaseStudy(VisStudy* study) { BaseVisual_ = study; }
    void SetLayer(Layer* layer);
    Layer* GetLayer() const;
    // Shown, raised and asked to repaint while a segmentation runs; never given a title.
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

    // The automatic segmentation: ends manual mode, then KMeansProcessing. 0 when the map was
    // segmented; -1 refused (logged) with nothing changed; 1 cancelled through progress,
    // nothing changed.
    int AutoSegment(Layer* layer, int requested, Progress* progress = nullptr);
    int KMeansProcessing(Layer* layer, int requested, Progress* progress = nullptr);

    // Manual mode with two empty centroids; every cell in segment 2 (screen slot 1, outside
    // any region) until the first click, since the segment count is 2 from then on.
    void ManualSegInit();
    // Changes the radius by delta and makes the region around cell; returns the window title
    // for it. Refused (logged, nothing changed, no title) while the centroids have no
    // vectors, as after reading a file; a cell off the map is logged after the radius change.
    std::optional<std::string> NewMatch(double delta, int cell);
    // The region of centroid j; its title, or empty when refused (logged).
    std::string LocateRegion(int j);

    // The cluster block from and into the module's centroids (see ClusterBlock).
    void Serialize(ByteWriter& out) const;
    int DeSerialize(ByteReader& in);

    // 2 in manual mode, else the count of the last automatic segmentation (or of the file).
    int GetSegmentCount() const;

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

    Layer* TheLayer_ = nullptr;
    VisStudy* BaseVisual_ = nullptr;
    ClusterView* View_ = nullptr;
    double Coverage_ = 0.0;
    double Radius_ = INITIAL_RADIUS;
    std::int64_t TotalCount_ = 0;
    std::int64_t AssignedCount_ = 0;
    bool Manual_ = false;
    int LastCenter_ = -1;
    int CellCount_ = 0;
    std::vector<int> ScreenArray_;
    int Side_ = 0;
    int SegmentCount_ = 0;
};
