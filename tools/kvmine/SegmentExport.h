#pragma once
#include <string>

class Progress;

// kvmine export: the viewer's own "Save Segment..." (SegmentFile), its outcomes mapped to the
// tool's one-line errors.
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

    // Throws MineFailure: a segment outside 1..the segment count, or what SegmentFile refuses.
    static Summary Run(const Settings& settings, Progress* progress);
};
