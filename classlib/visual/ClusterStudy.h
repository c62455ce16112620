#pragma once
#include <memory>
#include <string>

class Layer;
class VisStudy;
struct VisFile;

// The cluster study the viewer's "Redisplay" shows: built anew from the base study (one
// record per map cell) each time the segmentation changes.
class ClusterStudy {
  public:
    // Segment 0 holds every cell's records, segment m those of the cells whose GID is m, for
    // m in 1..segments; the segments are sorted by record count, largest first. A cell without
    // a segment (GID < 1) is logged and counted in segment 0 only. A GID above segments ends
    // the process after its log line: neither a file (VisFile repairs such cells) nor a
    // segmentation leaves one. inputCount is the number of grid columns.
    static std::unique_ptr<VisStudy> Build(const VisStudy& base, const Layer& map, int cells,
                                           int segments, int inputCount,
                                           const std::string& originalFileName,
                                           const std::string& dataFileName);
    // The same for an open visualization file and its current segmentation.
    static std::unique_ptr<VisStudy> Build(const VisFile& file);
};
