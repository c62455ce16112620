#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class BdfFile;
class Profile;
class ProfileEntry;
class Progress;

// The work of the profile scans, for Profile::Scan and Profile::Rescan.
//
// Every scan starts its counts and sums (category counts, sums of squares and cross-products
// included) at 0, so that they describe the records it read.
// Base scan ('B'): every record, deleted ones included; counts missing and invalid values and
// computes the base statistics, histogram, categories and correlations, then copies them to the
// adjusted ones. Adjusted scan ('A'): deleted records skipped, substituted values read as the
// base mean; computes the adjusted statistics. Both run pass 1 (counts, sums, extremes, sums of
// squares, cross-products, categories) and pass 2 (squared deviations from the base mean,
// histogram, and at its end standard deviations and, in a base scan, correlations). A variable
// with no record left in an adjusted scan gets 0 for every adjusted figure. Every
// 100th record of a pass shows the record count on the progress object and stops the pass when
// it reports Cancel; it never waits, the progress display coalesces what it cannot show.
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
    // Applies the profile's filters to every record of the file, holding the file's update lock:
    // 0, or -1 with a log line when cancelled, when a range filter lies on a variable that is
    // not numeric (nothing changed) or when another program is updating the file (the user is
    // told, nothing changed).
    int Rescan();

  private:
    // The hot state of one numeric variable during a pass.
    struct Numeric {
        int Index = 0;
        int Type = 0;
        // Where its value, status byte and substitute switch lie in a record (direct reads).
        int Offset = 0;
        // The value a substitute switch 'M' reads as: the base mean (truncated for 'I').
        double Substitute = 0;
        std::int32_t SubstituteInt = 0;
        // Pass 1: the base or the adjusted figures, as the mode says.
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

    void ClearSums();
    static void ClearAdjusted(ProfileEntry& e);
    // Counts a record; on every 100th shows the count. 1 when the user cancelled.
    int CountRecord();
    double ReadNumber(Numeric& v, char& status);
    // Whether the numeric and character values can be taken straight from the record bytes:
    // the file's layout is the one of this profile, which also supplies its substitutes.
    bool CanReadDirect() const;
    void ReadPass1Direct(double* row);
    void ReadPass1Checked(double* row);
    void ReadCharacters();
    void CountCategory(int index, std::string_view text);
    void FlushBlock();
    void StorePass1();
    void EndPass1();
    void FlushPass2();
    void StorePass2();
    void EndPass2();
    static void CountInBins(Numeric& v, double value);
    void Pass2Value(Numeric& v, double x);

    Profile& Profile_;
    BdfFile& File_;
    char Mode_;
    Progress* Progress_;
    ProfileEntry* Entries_;
    int VariableCount_;
    bool RecordSeen_ = false;  // a record was read in the current pass
    bool Direct_ = false;      // values read from the record bytes, see CanReadDirect

    // Per variable: -1 when a scan skips it, else its slot in Numerics_ (numeric) or
    // -2 for a character variable.
    std::vector<int> Slot_;
    std::vector<Numeric> Numerics_;
    std::vector<int> Character_;
    // Slots of the 'R' and the 'I' variables (all numerics in pass 1; in pass 2 those the
    // pass reads), each kind read in its own loop.
    std::vector<int> Reals_;
    std::vector<int> Ints_;
    // Pass 1 sums, squares and real extremes per slot (Stride_ wide, padding included), kept
    // side by side so that a block of records updates them a register of variables at a time.
    std::vector<double> Sum_, Squares_, MinReal_, MaxReal_;
    // Cross-products as one dense matrix (row j: numeric variable j, rows Stride_ apart). A
    // symmetric matrix (the usual case: x*y and y*x summed in the same order are the same
    // double) is kept as its upper triangle, half the work. The numeric values of up to
    // CROSS_BLOCK records wait in Block_ (one row of Stride_ per record, padded with zeros) and
    // are added block by block, a few columns at a time; the few columns left of the diagonal
    // and the padding columns this touches are never read back.
    std::vector<double> Cross_;
    std::vector<double> Block_;
    // Pass 2 (direct reads): whether each value of the block is good and so counts.
    std::vector<std::uint8_t> Good_;
    std::size_t BlockFill_ = 0;
    std::size_t Stride_ = 0;
    bool CrossSymmetric_ = false;

    // Per character variable: where its text lies in a record and its width.
    struct CharacterField {
        int Index = 0;
        int Offset = 0;
        int Width = 0;
    };
    std::vector<CharacterField> CharacterFields_;
    // Per character variable: text -> its node in the entry's category list, so a known value
    // is found without walking the list (the list may hold up to 50 nodes). Open addressing
    // over node numbers (-1 free), at most half full.
    struct CategoryTable {
        std::vector<std::int32_t> Slots;
        std::size_t Used = 0;
    };
    static std::uint64_t HashText(std::string_view text);
    std::int32_t* FindSlot(CategoryTable& table, const ProfileEntry& e, std::string_view text);
    void AddToTable(CategoryTable& table, const ProfileEntry& e, std::int32_t node);
    std::vector<CategoryTable> CategoryIndex_;
};
