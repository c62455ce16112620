/*
 * Runs the automatic segmentation either in place or as a JobRunner job, and tallies the cells and
 * records of each resulting segment. Run creates the cluster colours and then calls AutoSegment.
 * Start wraps Run in a runner job whose completion posts Run's result to a command target.
 * Summarize is read after a segmentation, from the cells' GIDs and the base study's per-segment
 * totals.
 */
#include "classlib/visual/SegmentationJob.h"

#include "classlib/base/ColorTables.h"
#include "classlib/base/CommandTarget.h"
#include "classlib/base/JobRunner.h"
#include "classlib/base/Routines.h"
#include "classlib/kohonen/Layer.h"
#include "classlib/kohonen/Neuron.h"
#include "classlib/visual/DispClusters.h"
#include "classlib/visual/VisStudy.h"

int SegmentationJob::Run(DispClusters& clusters, Layer* layer, int count, Progress* progress) {
    // The colours for count are created before AutoSegment runs; its return code is passed back
    // unchanged.
    CreateClusterColors(count);
    return clusters.AutoSegment(layer, count, progress);
}

bool SegmentationJob::Start(JobRunner& runner, DispClusters& clusters, Layer* layer, int count,
                            Progress* progress, CommandTarget* target) {
    // The body captures clusters by reference and the pointers by value, so what they name must
    // outlive the job; the second lambda receives Run's integer result.
    const bool started = runner.Start(
        [&clusters, layer, count, progress] { return Run(clusters, layer, count, progress); },
        [target](int result) {
            // With no target, the result is dropped.
            if (target)
                target->PostCommand(COMMAND_SEGMENT_DONE, result);
        });
    if (!started)
        WriteLog("SegmentationJob::Start() - A job is running, segmentation refused\n");
    return started;
}

SegmentationJob::Summary SegmentationJob::Summarize(const Layer& map, int cells,
                                                    const VisStudy& base, int segments) {
    Summary summary;
    summary.Segments = segments;
    // There are segments + 1 slots so a GID indexes directly and slot 0 stays 0: segments 3 gives
    // indices 0..3, with 1..3 used.
    summary.Cells.assign(static_cast<std::size_t>(segments) + 1, 0);
    summary.Records.assign(static_cast<std::size_t>(segments) + 1, 0);
    for (int n = 0; n < cells; ++n) {
        const int gid = map.GetNeuron(n)->GetGID();
        // GID 0 (no segment) and GIDs above segments count toward neither tally.
        if (gid < 1 || gid > segments)
            continue;
        ++summary.Cells[static_cast<std::size_t>(gid)];
        // Study segment 0 is the population, so cell n's records sit in study segment n + 1; a
        // cell past the study's rows counts as a cell but adds no records.
        if (n + 1 < base.SegCount())
            summary.Records[static_cast<std::size_t>(gid)] +=
                base.Segments[static_cast<std::size_t>(n) + 1].SelectedTotals[0];
    }
    return summary;
}
