#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "classlib/training/RecordScaler.h"

class BdfFile;
class Layer;
class Profile;
class VisStudy;

// The base segment study of a trained map, gathered record by record: segment record k holds
// the records whose best cell is cell k - 1, record 0 all records. Per segment and profile
// variable: the values' count, sum, sum of squares, extremes, mean (sum / ST[0]) and population
// standard deviation, a 10-bin histogram over the variable's adjusted range (a numeric
// variable) or the counts of its first 10 categories (a character variable).
//
// The fields the viewer only carries hold (see docs/KVMINE.md):
//   ST[1..4]: records of the segment whose values are all good / that hold a missing value /
//     an invalid value / a value a range filter substituted;
//   count groups 1..4: the group-0 counts split the same way, value by value;
//   carried reals: [0] the cell's weight for a mining variable (0..1 scale), [1] that weight in
//     the variable's own units, [2] and [3] the variable's adjusted minimum and maximum (the
//     scale), [4] the value a missing or invalid value was replaced by;
//   study word 0: the map side; study word 1: the deleted records left out.
class CellStudy {
  public:
    CellStudy(const Profile& profile, const RecordScaler& scaler, int cellCount);
    ~CellStudy();
    CellStudy(const CellStudy&) = delete;
    CellStudy& operator=(const CellStudy&) = delete;

    // One record's values as the study counts them, taken while the record is current.
    struct RecordValues {
        std::vector<double> Values;
        std::vector<int> Slots;
        std::vector<RecordScaler::Kind> Kinds;
        bool Missing = false;
        bool Invalid = false;
        bool Filtered = false;
    };

    // Counts the file's current record into record 0 and into the record of cell.
    void AddRecord(BdfFile& file, int cell);
    // The two halves of AddRecord: the values read while the record is current, and counted
    // later (records must still be counted in file order: the sums are added in that order).
    void Take(BdfFile& file, RecordValues& record) const;
    void Add(const RecordValues& record, int cell);
    // The finished study: means, deviations, mode counts, carried values from the map's
    // weights. The CellStudy is empty afterwards.
    std::unique_ptr<VisStudy> Finish(const Layer& map, int side, int deletedRecords);

    // The histogram bin (0..9) of a value of numeric variable v.
    int Bin(int v, double value) const;

  private:
    struct Variable {
        int Type = 0;
        bool Mining = false;
        std::vector<std::string> Categories;  // at most 10, in category-number order
    };

    void Add(int segment, int v, double value, int slot, RecordScaler::Kind kind);

    const Profile& Profile_;
    const RecordScaler& Scaler_;
    std::vector<Variable> Variables_;
    std::unique_ptr<VisStudy> Study_;
    // The current record of AddRecord.
    RecordValues Current_;
};
