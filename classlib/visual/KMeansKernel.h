#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Progress;

// Seeds of one restart; a requested segment count above this is refused.
constexpr int MAX_CENTERS = 2000;
constexpr int KMEANS_RESTARTS = 30;
constexpr int KMEANS_ITERATION_LIMIT = 100;
constexpr double KMEANS_SHIFT_LIMIT = 0.0000001;

// One segment's centre in weight space and what the last assignment gathered for it.
struct Centroid {
    std::vector<double> OldValues;
    std::vector<double> Values;
    std::vector<double> Sums;  // members' weight vectors, each times its NeighborhoodCount
    double ErrorSum = 0.0;     // squared distances of the member cells (unweighted)
    std::int32_t MemberWeight = 0;
};

using CenterListArray = std::array<int, MAX_CENTERS>;

// A centroid of values zeros, as the segmentation creates them.
Centroid EmptyCentroid(int values);

// The k-means of the map cells over plain arrays: the cells' weight vectors (row-major,
// cellCount x valueCount), their NeighborhoodCounts and the distance limit of the map.
//
// Every distance is the square root of the sum, in input order, of the squared differences,
// and every accumulation runs in cell order, exactly as the straightforward algorithm does;
// results are the same bit for bit. What makes it fast: the distances of one cell to all
// centroids are computed side by side (each lane keeps its own summation order), and after
// the first iteration of a restart a cell is re-examined against all centroids only when a
// lower bound on its distance to every other centroid no longer clears its own centroid's
// distance by a margin far larger than the rounding error. A restart whose seeds and starting
// state repeat the previous one's is not recomputed: its result and log lines are replayed.
class KMeansKernel {
  public:
    KMeansKernel(int cellCount, int valueCount, std::vector<double> weights,
                 std::vector<std::int32_t> counts, double limit);

    int CellCount() const { return CellCount_; }
    int ValueCount() const { return ValueCount_; }
    double Limit() const { return Limit_; }
    const double* CellWeights(int cell) const { return &Weights_[std::size_t(cell) * ValueCount_]; }

    double Distance(int cell, const double* values) const;
    // The distance of two vectors of count values, summed in input order.
    static double VectorDistance(const double* a, const double* b, int count);

    // One assignment of every cell to its nearest centroid, ties to the lower index, nothing
    // at or beyond the limit (that ends the process, as does a centroid with no cell nearer
    // than the limit). Resets and fills every centroid's MemberWeight, ErrorSum and Sums.
    // winner receives the centroid index per cell; closest (when given) the cell nearest to
    // each centroid, ties to the lower cell.
    void AssignAll(std::vector<Centroid>& centroids, std::vector<int>& winner,
                   std::vector<int>* closest);
    // The same for the assignment that only shows the centroids a restart starts from (all
    // zero before the first restart, far from a map whose weights leave 0..1): its sums are
    // reset by the restart's own assignment, so a cell with no centroid nearer than the limit
    // stays unassigned (-1) instead of ending the process.
    void AssignForDisplay(std::vector<Centroid>& centroids, std::vector<int>& winner);

    // The nearest cell of each centroid (-1 where none is nearer than the limit).
    std::vector<int> ClosestCells(const std::vector<Centroid>& centroids) const;

    // Moves the seeds for the next restart; false when it changed nothing (the last seed is
    // already the last cell). A list whose entry 0 is -1 is seeded evenly.
    static bool SelectCenters(int target, int cellCount, CenterListArray& list);

    // Called after every assignment with the winners and the centroids that produced them.
    using AssignHook = std::function<void(const std::vector<int>&, const std::vector<Centroid>&)>;

    // The 30 restarts of the segmentation for `requested` centroids (current must hold that
    // many, with vectors): seeding from list, at most 100 iterations each, the restart with
    // the smallest total error kept (the earlier on a tie) and copied back into current.
    // best receives the kept restart. Before each restart progress (when given) gets a text;
    // a cancel there stops at once and returns false with current and best in an undefined
    // but valid state.
    bool Run(int requested, CenterListArray& list, std::vector<Centroid>& current,
             std::vector<Centroid>& best, Progress* progress, const AssignHook& hook);

    // The iterations of one restart from the current values; returns the total error.
    double Iterate(std::vector<Centroid>& centroids, const AssignHook& hook);

    // Counters for the benchmark: assignments run and cells examined against all centroids.
    std::int64_t Assignments = 0;
    std::int64_t FullCellScans = 0;

  private:
    void LoadCentroids(const std::vector<Centroid>& centroids);
    void CellDistances(int cell, double* out) const;
    void ResetSums(std::vector<Centroid>& centroids) const;
    void AssignEvery(std::vector<Centroid>& centroids, std::vector<int>& winner,
                     std::vector<int>* closest, bool strict);
    void Accumulate(Centroid& c, int cell, double distance) const;
    void CheckClosest(const std::vector<Centroid>& centroids,
                      const std::vector<int>& members) const;
    [[noreturn]] void NoClosestCell(const Centroid& c, int index, double last) const;
    void Log(const std::string& line);
    void AssignBounded(std::vector<Centroid>& centroids, const std::vector<double>& moves);

    int CellCount_ = 0;
    int ValueCount_ = 0;
    double Limit_ = 0.0;
    std::vector<double> Weights_;        // cell-major
    std::vector<double> WeightedCells_;  // NeighborhoodCount x weight, cell-major
    std::vector<std::int32_t> Counts_;

    int K_ = 0;
    std::vector<double> ByInput_;  // centroid values, input-major (K_ per input)
    std::vector<int> Winner_;
    std::vector<double> Lower_;  // per cell: lower bound on the distance to every other centroid
    std::vector<double> Scratch_;
    std::vector<double> Own_;  // per cell: distance to the centroid it had
    std::vector<int> Members_;

    std::vector<std::string>* Capture_ = nullptr;
};
