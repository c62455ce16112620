#pragma once
#include <string>
#include <vector>

class Progress;

// kvmine segment: the automatic segmentation of a visualization file's map (k-means over the
// cells' weight vectors weighted by their neighbourhood counts, the viewer's "Auto Segment..."),
// written back into the file or into a new one.
class MapSegmentation {
  public:
    struct Summary {
        int Segments = 0;
        std::vector<int> Cells;    // per segment 1..Segments (index 0 unused): its map cells
        std::vector<int> Records;  // per segment: the records of its cells (ST[0])
    };

    // Throws MineFailure for a file that cannot be read as a visualization file, a count outside
    // 2..40 or above the map's cell count, a cancel, or an output that cannot be written
    // (written under a temporary name and renamed, so the old file stays whole).
    static Summary Run(const std::string& path, int segments, const std::string& output,
                       Progress* progress);
};
