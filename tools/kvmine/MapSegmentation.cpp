#include "tools/kvmine/MapSegmentation.h"

#include <algorithm>

#include "classlib/base/ColorTables.h"
#include "classlib/base/Progress.h"
#include "classlib/base/Routines.h"
#include "classlib/training/MapTrainer.h"
#include "classlib/visual/VisFile.h"
#include "tools/kvmine/MineFailure.h"

namespace {

void ReadVisFile(VisFile& vis, const std::string& path) {
    if (vis.Read(path) != 0)
        throw MineFailure(path,
                          "cannot be read as a visualization file (details in " + LogPath() + ")");
}

}  // namespace

MapSegmentation::Summary MapSegmentation::Run(const std::string& path, int segments,
                                              const std::string& output, Progress* progress) {
    VisFile vis;
    ReadVisFile(vis, path);
    const int cells = vis.Side * vis.Side;
    const int most = std::min(MapTrainer::MAX_SEGMENTS, cells);
    if (segments < 2 || segments > most)
        throw MineFailure(path, "the segment count must lie between 2 and " + std::to_string(most));
    CreateClusterColors(segments);
    if (progress) {
        progress->SetTitle("Segmenting the map");
        progress->SetItemLabel("Restart");
    }
    const int result = vis.Clusters->AutoSegment(vis.Kohonen, segments, progress);
    if (result == 1)
        throw MineFailure(path, "segmentation cancelled");
    if (result != 0)
        throw MineFailure(path, "the map could not be segmented (details in " + LogPath() + ")");
    vis.SegmentCount = segments;

    Summary summary;
    summary.Segments = segments;
    summary.Cells.assign(static_cast<std::size_t>(segments) + 1, 0);
    summary.Records.assign(static_cast<std::size_t>(segments) + 1, 0);
    for (int n = 0; n < cells; ++n) {
        const int gid = vis.Kohonen->GetNeuron(n)->GetGID();
        if (gid < 1 || gid > segments)
            continue;
        ++summary.Cells[static_cast<std::size_t>(gid)];
        if (n + 1 < vis.BaseStudy->SegCount())
            summary.Records[static_cast<std::size_t>(gid)] +=
                vis.BaseStudy->Segments[static_cast<std::size_t>(n) + 1].SelectedTotals[0];
    }
    const std::string& target = output.empty() ? path : output;
    if (vis.Write(target) != 0)
        throw MineFailure(target, "cannot be written");
    if (progress)
        progress->MakeVisible(0);
    return summary;
}
