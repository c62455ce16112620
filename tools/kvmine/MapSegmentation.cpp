/*
 * Reads a visualization file, segments its map into a given number of segments and writes the
 * result back over the same file or into a new one, turning each library outcome into a
 * MineFailure. Run does this for one count. Sweep first checks the range, then has
 * SegmentationSweep segment every count from first to last and collect a row per count. It picks
 * the count to keep and segments the same in-memory map once more at that count. Both go through
 * SegmentAndWrite, so a sweep's written file is made exactly as a single run would make it.
 */
#include "tools/kvmine/MapSegmentation.h"

#include "classlib/base/Progress.h"
#include "classlib/base/Routines.h"
#include "classlib/visual/VisFile.h"
#include "classlib/visual/VisSegmentation.h"
#include "tools/kvmine/MineFailure.h"
#include "tools/kvmine/MiningFiles.h"

namespace {

// The upper bound comes from VisSegmentation::MostSegments for this file's map. Because the
// function is [[noreturn]], callers need no break or return after calling it.
[[noreturn]] void BadCount(const std::string& path, const VisFile& vis) {
    throw MineFailure(path, "the segment count must lie between 2 and " +
                                std::to_string(VisSegmentation::MostSegments(vis)));
}

MapSegmentation::Summary SegmentAndWrite(VisFile& vis, const std::string& path, int segments,
                                         const std::string& output, Progress* progress) {
    MapSegmentation::Summary summary;
    // Segment fills summary as it works. Only Done goes on to the write, so a refused, cancelled
    // or failed segmentation leaves the file on disk as it was.
    switch (VisSegmentation::Segment(vis, segments, progress, summary)) {
        case VisSegmentation::Outcome::Done:
            break;
        case VisSegmentation::Outcome::BadCount:
            // No break is needed: BadCount always throws.
            BadCount(path, vis);
        case VisSegmentation::Outcome::Cancelled:
            throw MineFailure(path, "segmentation cancelled");
        case VisSegmentation::Outcome::Failed:
            throw MineFailure(path,
                              "the map could not be segmented (details in " + LogPath() + ")");
    }
    // An empty output means the segmented map replaces the file it was read from.
    const std::string& target = output.empty() ? path : output;
    if (vis.Write(target) != 0)
        throw MineFailure(target, "cannot be written");
    // Reached only after a successful write; a throw above leaves the progress display as it was.
    if (progress)
        progress->MakeVisible(0);
    return summary;
}

}  // namespace

MapSegmentation::Summary MapSegmentation::Run(const std::string& path, int segments,
                                              const std::string& output, Progress* progress) {
    // ReadVisFile throws on an unreadable file, so segmentation only ever sees a fully read map.
    VisFile vis;
    ReadVisFile(vis, path);
    return SegmentAndWrite(vis, path, segments, output, progress);
}

MapSegmentation::SweepSummary MapSegmentation::Sweep(const std::string& path, int first, int last,
                                                     int keep, const std::string& output,
                                                     Progress* progress) {
    VisFile vis;
    ReadVisFile(vis, path);
    // All counts are checked before any work starts. For example, first 2 and last 6 on a map
    // allowing 5 segments is refused with the same message as a single run.
    const int most = VisSegmentation::MostSegments(vis);
    if (first < 2 || last > most || first > last)
        BadCount(path, vis);
    // keep 0 asks for an automatic choice. A non-zero keep must lie in the range, so first 3, last
    // 8, keep 2 is refused.
    if (keep != 0 && (keep < first || keep > last))
        throw MineFailure(path, "the segment count kept must lie in the range tried (" +
                                    std::to_string(first) + " to " + std::to_string(last) + ")");
    SweepSummary sweep;
    if (progress) {
        progress->SetTitle("Trying segment counts");
        progress->SetItemLabel("Counts");
    }
    // The cell count is side times side. A result of 1 means cancelled; any other non-zero result
    // is a failure.
    const int result = SegmentationSweep::Run(*vis.Kohonen, vis.Side * vis.Side, first, last, 0,
                                              progress, sweep.Rows);
    if (result == 1)
        throw MineFailure(path, "segmentation cancelled");
    if (result != 0)
        throw MineFailure(path, "the map could not be segmented (details in " + LogPath() + ")");
    // LowestDaviesBouldin yields 0 when no row has an index, and the next step then falls back to
    // the smallest count tried.
    sweep.Kept = keep != 0 ? keep : SegmentationSweep::LowestDaviesBouldin(sweep.Rows);
    if (sweep.Kept == 0)
        sweep.Kept = first;
    // The sweep leaves vis unwritten, so the kept count is segmented again here, and this is what
    // goes into the file.
    sweep.Segmentation = SegmentAndWrite(vis, path, sweep.Kept, output, progress);
    return sweep;
}
