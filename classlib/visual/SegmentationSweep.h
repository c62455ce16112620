#pragma once
#include <optional>
#include <vector>

class Layer;
class Progress;

// The automatic segmentation run for every segment count of a range, to choose the count: per
// count the total error and the Davies-Bouldin index of the segmentation "Auto Segment..."
// makes for that count. Each count is segmented exactly as a segmentation of that count alone
// (same seeding, restarts, kept restart and final assignment), so its row describes the
// segments that count would give; the counts run side by side on the given threads.
//
// Davies-Bouldin: for every segment with member cells, its scatter S is the mean distance of
// its cells to its centroid (cells unweighted, as ErrorSum counts them); the index is the mean
// over those segments of the largest (S_i + S_j) / distance(centroid i, centroid j) over the
// others. It is not defined (empty) when fewer than two segments have cells or two centroids
// coincide. Lower means more compact, better separated segments.
class SegmentationSweep {
  public:
    struct Row {
        int Segments = 0;
        // The sum over segments of the square root of ErrorSum, after the final assignment
        // (what the cluster block of that segmentation holds).
        double TotalError = 0.0;
        std::optional<double> DaviesBouldin;
        // Per cell, the segment from 1 (the GID that segmentation gives it).
        std::vector<int> Segment;
    };

    // map: the Kohonen layer, its first cellCount cells being the map. threads 0: one per core.
    // 0 with one row per count from first to last; -1 (logged) when the range lies outside
    // 2..min(MAX_CENTERS, cellCount), or a cell is missing or differs in its input count; 1 when
    // cancelled through progress (asked between counts).
    static int Run(const Layer& map, int cellCount, int first, int last, int threads,
                   Progress* progress, std::vector<Row>& rows);

    // The count of the lowest defined index (the smaller count on a tie); 0 when none is
    // defined.
    static int LowestDaviesBouldin(const std::vector<Row>& rows);

    static std::optional<double> DaviesBouldin(const std::vector<double>& weights, int valueCount,
                                               const std::vector<int>& segment,
                                               const std::vector<std::vector<double>>& centroids);
};
