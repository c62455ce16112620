#include "tools/kvmine/MapSegmentation.h"

#include "classlib/base/Progress.h"
#include "classlib/base/Routines.h"
#include "classlib/visual/VisFile.h"
#include "classlib/visual/VisSegmentation.h"
#include "tools/kvmine/MineFailure.h"
#include "tools/kvmine/MiningFiles.h"

MapSegmentation::Summary MapSegmentation::Run(const std::string& path, int segments,
                                              const std::string& output, Progress* progress) {
    VisFile vis;
    ReadVisFile(vis, path);
    Summary summary;
    switch (VisSegmentation::Segment(vis, segments, progress, summary)) {
        case VisSegmentation::Outcome::Done:
            break;
        case VisSegmentation::Outcome::BadCount:
            throw MineFailure(path, "the segment count must lie between 2 and " +
                                        std::to_string(VisSegmentation::MostSegments(vis)));
        case VisSegmentation::Outcome::Cancelled:
            throw MineFailure(path, "segmentation cancelled");
        case VisSegmentation::Outcome::Failed:
            throw MineFailure(path,
                              "the map could not be segmented (details in " + LogPath() + ")");
    }
    const std::string& target = output.empty() ? path : output;
    if (vis.Write(target) != 0)
        throw MineFailure(target, "cannot be written");
    if (progress)
        progress->MakeVisible(0);
    return summary;
}
