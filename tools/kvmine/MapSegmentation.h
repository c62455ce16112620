#pragma once
#include <string>

#include "classlib/visual/SegmentationJob.h"

class Progress;

// kvmine segment: the automatic segmentation of a visualization file's map (k-means over the
// cells' weight vectors weighted by their neighbourhood counts, the viewer's "Auto Segment..."),
// written back into the file or into a new one. The work is the viewer's own job body
// (SegmentationJob); this maps its results to the tool's one-line errors.
class MapSegmentation {
  public:
    using Summary = SegmentationJob::Summary;

    // Throws MineFailure for a file that cannot be read as a visualization file, a count outside
    // 2..40 or above the map's cell count, a cancel, or an output that cannot be written
    // (written under a temporary name and renamed, so the old file stays whole).
    static Summary Run(const std::string& path, int segments, const std::string& output,
                       Progress* progress);
};
