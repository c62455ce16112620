#pragma once
#include <string>
#include <vector>

#include "classlib/visual/SegmentationJob.h"
#include "classlib/visual/SegmentationSweep.h"

class Progress;

// kvmine segment: the viewer's "Auto Segment..." (VisSegmentation) on a visualization file,
// written back into it or into a new one; its results mapped to the tool's one-line errors.
// Given a range of counts, every count is segmented first (SegmentationSweep) and the one kept
// is then made as a single segmentation of that count would make it.
class MapSegmentation {
  public:
    using Summary = SegmentationJob::Summary;

    struct SweepSummary {
        std::vector<SegmentationSweep::Row> Rows;
        int Kept = 0;
        Summary Segmentation;
    };

    // Throws MineFailure; the output is written under a temporary name and renamed.
    static Summary Run(const std::string& path, int segments, const std::string& output,
                       Progress* progress);
    // first..last: the counts tried; keep: the count written, 0 for the lowest Davies-Bouldin
    // index (the smallest count when no index is defined).
    static SweepSummary Sweep(const std::string& path, int first, int last, int keep,
                              const std::string& output, Progress* progress);
};
