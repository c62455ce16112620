#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "classlib/training/TrainingResult.h"

class BdfFile;
class Profile;
class Progress;
struct VisFile;

// A trained map used on new records: every record of a mining file that holds the map's mining
// variables (by name) is scaled exactly as the training scaled its records -- by the scale the
// map's study carries (the training file's adjusted minimum and maximum, clamped to 0..1; a
// missing or invalid value replaced by the training's adjusted mean) -- and its best cell, that
// cell's segment and its quantisation error (squared distance to the cell) are found. The cell
// goes into the record's Cluster column (deleted records get -1), as training writes it, and
// optionally one CSV line per record.
class MapScorer {
  public:
    struct Settings {
        std::string CsvFile;  // empty: no listing
        int Threads = 0;      // 0: one per core; the results do not depend on it
    };

    struct Summary {
        int Records = 0;  // records scored
        int Deleted = 0;  // records left out
        // Values of the records scored that were missing or invalid (replaced by the
        // training's mean) and good values outside the training range (clamped).
        std::int64_t Replaced = 0;
        std::int64_t OutOfRange = 0;
        double QuantizationError = 0.0;  // mean over the records scored
        // Per segment 1..Segments (index 0 unused): the records whose cell lies in it.
        std::vector<int> SegmentRecords;
    };

    // vis: read, written by `kvmine train` (its lead word 1: the study carries the scale).
    // file: open with its profile. Refused before anything changes: a map without that scale,
    // a file lacking mining variables (named in the problem) or holding one that is not numeric,
    // a file in use by another program.
    static TrainingResult Run(VisFile& vis, BdfFile& file, const Settings& settings,
                              Progress* progress, Summary& summary);

    // The profile index of each name, in order; names no variable bears go to missing.
    static std::vector<int> MatchVariables(const std::vector<std::string>& names,
                                           const Profile& profile,
                                           std::vector<std::string>& missing);
};
