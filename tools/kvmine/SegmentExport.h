#pragma once
#include <string>

class Progress;

// kvmine export: the records of one segment, as the viewer's "Save Segment..." writes them: a
// header of the variable names, each followed by a blank, then one line per record of the
// segment (records marked deleted left out), 'I' values as "%10d", 'C' as "%20s", 'R' as
// "%20.8f", side by side. Or the same as CSV: names and values separated by commas, reals in
// their shortest exact form, texts quoted where they hold a comma, a quote, a line break or
// blanks at an end.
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
