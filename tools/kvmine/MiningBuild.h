#pragma once
#include <string>

#include "ClassBuilder/core/RawImport.h"

class Progress;

// kvmine build: the builder's "Create Mining File" without a window (RawImport), its steps'
// failures turned into the tool's one-line errors.
class MiningBuild {
  public:
    using Settings = RawImport::Settings;

    struct Summary {
        int Records = 0;
        int Variables = 0;  // without the Cluster column
        // "N records written from M lines; K lines skipped (first: line L, <reason>)" when
        // lines of the raw file were skipped, else empty.
        std::string Warning;
        // Quoted fields were switched on for this file (its first lines quote a delimiter).
        bool QuotedFieldsFound = false;
    };

    // Throws MineFailure (nothing left behind). progress may be null.
    static Summary Run(const Settings& settings, Progress* progress);
};
