/*
 * Checks the segment count against the map, runs the segmentation job on the file's clusters and
 * Kohonen layer, then records the count and summarises every segment.
 */
#include "classlib/visual/VisSegmentation.h"

#include <algorithm>

#include "classlib/base/Progress.h"
#include "classlib/visual/VisFile.h"

// A 5 x 5 map takes 25 segments at most; an 8 x 8 map takes 40.
int VisSegmentation::MostSegments(const VisFile& vis) {
    return std::min(MAX_SEGMENTS, vis.Side * vis.Side);
}

VisSegmentation::Outcome VisSegmentation::Segment(VisFile& vis, int segments, Progress* progress,
                                                  SegmentationJob::Summary& summary) {
    if (segments < 2 || segments > MostSegments(vis))
        return Outcome::BadCount;
    if (progress) {
        progress->SetTitle("Segmenting the map");
        progress->SetItemLabel("Restart");
    }
    // The job returns 1 for a cancel and any other nonzero value for a failure; SegmentCount
    // changes only after it returns 0.
    const int result = SegmentationJob::Run(*vis.Clusters, vis.Kohonen, segments, progress);
    if (result == 1)
        return Outcome::Cancelled;
    if (result != 0)
        return Outcome::Failed;
    vis.SegmentCount = segments;
    summary =
        SegmentationJob::Summarize(*vis.Kohonen, vis.Side * vis.Side, *vis.BaseStudy, segments);
    return Outcome::Done;
}
