#pragma once
#include <vector>

class BdfFile;
class Profile;

// The numbers the trainer takes from a record, and their scaling for the map.
//
// A value whose status byte is 'M' (missing) or 'I' (invalid) stands for nothing the file
// holds (the builder stored 0 there), so it is replaced by the variable's adjusted mean: the
// mean over the records the filters kept, which is what the record most likely looks like and
// which moves no statistic of its cell away from the population. A good value whose substitute
// switch a range filter set reads as the base mean, as the explorer's filter defines.
//
// Scaling maps a variable's adjusted minimum to 0 and its adjusted maximum to 1 (a variable of
// one value maps to 0), and clamps to 0..1: the map's weights then stay inside the unit cube,
// whose diagonal (the layer's distance limit) the segmentation relies on as an upper bound.
class RecordScaler {
  public:
    // How a value came about, in the order of the count groups 1 to 4 of the cell study.
    enum Kind { GOOD = 0, MISSING = 1, INVALID = 2, FILTERED = 3 };

    // mining: the profile indexes of the mining variables, in input order.
    RecordScaler(const Profile& profile, std::vector<int> mining);
    // A scale fixed elsewhere (a trained map's): for mining variable j (profile index
    // mining[j] of a profile of variableCount variables) low[j], high[j] and substitute[j].
    RecordScaler(int variableCount, std::vector<int> mining, const std::vector<double>& low,
                 const std::vector<double>& high, const std::vector<double>& substitute);

    // The value of numeric variable v in the file's current record, and how it came about.
    double Value(BdfFile& file, int v, Kind& kind) const;
    // How the value of variable v (of any type) came about.
    static Kind KindOf(const BdfFile& file, int v);
    // value of variable v on the 0..1 scale.
    double Scaled(int v, double value) const;
    // The mining variables of the current record, scaled, into out (one per mining variable).
    void ScaleRecord(BdfFile& file, std::vector<double>& out) const;

    const std::vector<int>& Mining() const { return Mining_; }
    double Low(int v) const { return Low_[static_cast<std::size_t>(v)]; }
    double High(int v) const { return High_[static_cast<std::size_t>(v)]; }
    double Substitute(int v) const { return Substitute_[static_cast<std::size_t>(v)]; }

  private:
    std::vector<int> Mining_;
    std::vector<double> Low_;
    std::vector<double> High_;
    std::vector<double> Substitute_;
};
