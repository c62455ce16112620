#include "tools/kvmine/MapSegmentation.h"

#include <algorithm>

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
    if (progress) {
        progress->SetTitle("Segmenting the map");
        progress->SetItemLabel("Restart");
    }
    const int result = SegmentationJob::Run(*vis.Clusters, vis.Kohonen, segments, progress);
    if (result == 1)
        throw MineFailure(path, "segmentation cancelled");
    if (result != 0)
        throw MineFailure(path, "the map could not be segmented (details in " + LogPath() + ")");
    vis.SegmentCount = segments;
    const Summary summary =
        SegmentationJob::Summarize(*vis.Kohonen, cells, *vis.BaseStudy, segments);
    const std::string& target = output.empty() ? path : output;
    if (vis.Write(target) != 0)
        throw MineFailure(target, "cannot be written");
    if (progress)
        progress->MakeVisible(0);
    return summary;
}
