#pragma once
#include "classlib/visual/SegmentationJob.h"

class Progress;
struct VisFile;

// The automatic segmentation of a visualization file's map in memory ("Auto Segment..."): the
// count checked against the map, the job run in place, the file's segment count set and what
// became of each segment summed up.
class VisSegmentation {
  public:
    static constexpr int MAX_SEGMENTS = 40;

    enum class Outcome {
        Done,
        BadCount,   // outside 2..MostSegments(vis); nothing changed
        Cancelled,  // through progress; nothing changed
        Failed,     // the segmentation refused the map (logged)
    };

    // The most segments the map takes: MAX_SEGMENTS, or its cell count when smaller.
    static int MostSegments(const VisFile& vis);
    // vis as read (or assembled): its clusters, map and base study present.
    static Outcome Segment(VisFile& vis, int segments, Progress* progress,
                           SegmentationJob::Summary& summary);
};
