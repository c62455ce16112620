#pragma once
#include <string>

class Progress;

// kvmine export: the records of one segment, written by the viewer's own "Save Segment..."
// code (SegmentWriter: columns, or CSV with --csv); this finds and checks the mining file,
// writes under a temporary name and maps the writer's outcome to the tool's one-line errors.
class SegmentExport {
  public:
    struct Settings {
        std::string VisFile;
        int Segment = 0;
        std::string Output;
        // Empty: the path the visualization file names, else that name in the directory of
        // the visualization file.
        std::string MiningFile;
        bool Csv = false;
    };

    struct Summary {
        int Written = 0;
        std::string MiningFile;
    };

    // Throws MineFailure: a segment outside 1..the segment count, a mining file that cannot be
    // found or was not the one the map was made from (its ProcessID or its variables differ),
    // a record without a cluster number ("The source YDF file has not been processed") or with
    // one outside the map, or an output that cannot be written (nothing is left behind then).
    static Summary Run(const Settings& settings, Progress* progress);
};
