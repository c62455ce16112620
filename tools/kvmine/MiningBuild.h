#pragma once
#include <string>

class Progress;

// kvmine build: a raw text file into a mining file, the way the builder's "Create Mining File"
// does it: the 11-line sample cut into variables (by position, or by a delimiter), optionally a
// description file laid over it, the records written, the base scan run and its profile written
// back into the file.
class MiningBuild {
  public:
    struct Settings {
        std::string RawFile;
        std::string MiningFile;
        std::string LayoutFile;  // a description file (.mdf); empty: the sample's own cut
        char Delimiter = 0;      // ',', '\t' or ' ' for delimited input; 0: fixed columns
        bool FirstLineNames = false;
    };

    struct Summary {
        int Records = 0;
        int Variables = 0;  // without the Cluster column
        // "N records written from M lines; K lines skipped (first: line L, <reason>)" when
        // lines of the raw file were skipped, else empty.
        std::string Warning;
    };

    // Writes Settings.MiningFile under a temporary name and renames it into place only when the
    // scan and the profile update succeeded. Throws MineFailure (nothing left behind) when the
    // raw file cannot be cut, the description file is refused, or writing or scanning fails or
    // is cancelled. progress may be null.
    static Summary Run(const Settings& settings, Progress* progress);
};
