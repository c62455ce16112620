#pragma once
#include <vector>

class CommandTarget;
class DispClusters;
class JobRunner;
class Layer;
class Progress;
class VisStudy;

// The automatic segmentation as a job: the body the viewer's "Auto Segment..." runs on its
// worker and `kvmine segment` runs in place, and the summary both report.
class SegmentationJob {
  public:
    struct Summary {
        int Segments = 0;
        std::vector<int> Cells;    // per segment 1..Segments (index 0 unused): its map cells
        std::vector<int> Records;  // per segment: the records of its cells (ST[0])
    };

    // The cluster colours for count, then AutoSegment: 0 when the map was segmented; -1 refused
    // (logged) with nothing changed; 1 cancelled through progress, nothing changed.
    static int Run(DispClusters& clusters, Layer* layer, int count, Progress* progress);

    // Run on the runner's thread; its end posts COMMAND_SEGMENT_DONE with Run's result as the
    // parameter to target (when given). False, with a log line and nothing started, while the
    // runner has a job: two segmentations must not share the one set of centroids. clusters,
    // layer and progress must outlive the job: wait on the runner before an open releases them.
    static bool Start(JobRunner& runner, DispClusters& clusters, Layer* layer, int count,
                      Progress* progress, CommandTarget* target);

    // The cells and the records of every segment, from the cells' GIDs and the base study
    // (record n + 1 is cell n). A cell outside 1..segments is counted nowhere.
    static Summary Summarize(const Layer& map, int cells, const VisStudy& base, int segments);
};
