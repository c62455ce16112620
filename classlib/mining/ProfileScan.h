#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class BdfFile;
class Profile;
class ProfileEntry;
class Progress;

// The work of the profile scans, for Profile::CreateProfile and Profile::Rescan.
//
// Base scan ('B'): every record, deleted ones included; counts missing and invalid values and
// computes the base statistics, histogram, categories and correlations, then copies them to the
// adjusted ones. Adjusted scan ('A'): deleted records skipped, substituted values read as the
// base mean; computes the adjusted statistics. Both run pass 1 (counts, sums, extremes, sums of
// squares, cross-products, categories) and pass 2 (squared deviations from the base mean,
// histogram, and at its end standard deviations and, in a base scan, correlations). Every
// 100th record of a pass shows the record count on the progress object, stops the pass when it
// reports Cancel, and otherwise pauses for its PauseMilliseconds.
//
// While a pass runs, the sums it builds are kept in a compact table of the numeric variables
// and written to the entries whenever the pass returns non-zero (its end or a cancel). Sums
// run in record order, so results are the same bit for bit on every run.
class ProfileScan {
  public:
    ProfileScan(Profile& profile, BdfFile& file, char mode, Progress* progress);

    // Both passes: 0, or -1 when cancelled or the file could not be rewound.
    int CreateProfile();
    // One record each: 0 record done, 1 end of data (pass totals computed), -1 cancelled.
    // BeginPass1/BeginPass2 prepare a pass on a rewound file; CreateProfile calls them itself.
    void BeginPass1();
    int DoPass1();
    void BeginPass2();
    int DoPass2();
    // Applies the profile's filters to every record of the file: 0, or -1 when cancelled.
    int Rescan();

  private:
    // The hot state of one numeric variable during a pass.
    struct Numeric {
        int Index = 0;
        int Type = 0;
        // Pass 1: the base or the adjusted figures, as the mode says.
        double Sum = 0, MinReal = 0, MaxReal = 0, Squares = 0;
        std::int32_t Count = 0, MinInt = 0, MaxInt = 0, Missing = 0, Invalid = 0, Seen = 0;
        // Pass 2.
        std::int32_t BaseCount = 0;
        double Mean = 0, ErrorSquared = 0, BinScale = 0;
        bool EdgesAscend = false;
        const double* Edges = nullptr;
        std::int32_t* Bins = nullptr;
        // The value of the last record read.
        double Current = 0;
        std::int32_t CurrentInt = 0;
    };

    // Counts a record; on every 100th shows the count. 1 when the user cancelled.
    int CountRecord();
    double ReadNumber(Numeric& v, char& status);
    void FlushCrossProducts();
    void StorePass1();
    void EndPass1();
    void StorePass2();
    void EndPass2();
    static void CountInBins(Numeric& v, double value);

    Profile& Profile_;
    BdfFile& File_;
    char Mode_;
    Progress* Progress_;
    ProfileEntry* Entries_;
    int VariableCount_;
    bool RecordSeen_ = false;  // a record was read in the current pass

    // Per variable: -1 when a scan skips it, else its slot in Numerics_ (numeric) or
    // -2 for a character variable.
    std::vector<int> Slot_;
    std::vector<Numeric> Numerics_;
    std::vector<int> Character_;
    // Cross-products as one dense matrix (row j: numeric variable j, rows Stride_ apart). A
    // symmetric matrix (the usual case: x*y and y*x summed in the same order are the same
    // double) is kept as its upper triangle, half the work. The numeric values of up to
    // CROSS_BLOCK records wait in Block_ (one row of Stride_ per record, padded with zeros) and
    // are added block by block, a few columns at a time; the few columns left of the diagonal
    // and the padding columns this touches are never read back.
    std::vector<double> Cross_;
    std::vector<double> Block_;
    std::size_t BlockFill_ = 0;
    std::size_t Stride_ = 0;
    bool CrossSymmetric_ = false;

    // Per character variable: text -> its node in the entry's category list, so a known value
    // is found without walking the list (the list may hold up to 50 nodes).
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>()(text);
        }
    };
    std::vector<std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>>>
        CategoryIndex_;
};
