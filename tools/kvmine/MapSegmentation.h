#pragma once
#include <string>

#include "classlib/visual/SegmentationJob.h"

class Progress;

// kvmine segment: the viewer's "Auto Segment..." (VisSegmentation) on a visualization file,
// written back into it or into a new one; its results mapped to the tool's one-line errors.
class MapSegmentation {
  public:
    using Summary = SegmentationJob::Summary;

    // Throws MineFailure; the output is written under a temporary name and renamed.
    static Summary Run(const std::string& path, int segments, const std::string& output,
                       Progress* progress);
};
