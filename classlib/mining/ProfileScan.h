#pragma once
#include <array>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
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
// it reports Cancel, before that record counts; it never waits, the progress display coalesces
// what it cannot show.
//
// A pass reads the records in blocks: the calling thread reads each block, counts its records
// on the progress object, takes its values into a table and counts the categories; then the
// sums over the table (and the histogram) are added: in pass 1 of a scan with two threads on
// the second one while the next block is read, else on the calling thread, block by block.
// Every sum still adds its terms in record order, so results are the same bit for bit on every
// run and with either thread count.
class ProfileScan {
  public:
    // threads: 1 reads and sums on the calling thread, 2 sums pass 1 on a second thread; 0
    // takes 2 where the machine has two cores or more. Two threads shorten pass 1 while the
    // other core is free but spend more CPU time in all, handing every block's table to the
    // other core (bench/bench_mining_scan measures both, wall and CPU time).
    ProfileScan(Profile& profile, BdfFile& file, char mode, Progress* progress, int threads = 0);

    // Both passes: 0, or -1 when cancelled or the file could not be rewound.
    int CreateProfile();
    // Applies the profile's filters to every record of the file, holding the file's update lock:
    // 0, or -1 with a log line when cancelled, when a range filter lies on a variable that is
    // not numeric (nothing changed) or when another program is updating the file (the user is
    // told, nothing changed).
    int Rescan();

    // Adds each value to counts[k] of every bin k whose edges (ascending or not) hold it:
    // edges[k] <= value <= edges[k+1], so a value on an inner edge counts in both bins, a NaN
    // in none. The histogram's rule, on its own.
    static void CountInBins(const double* edges, std::span<const double> values,
                            std::int32_t* counts);

  private:
    // The state of one numeric variable during a pass.
    struct Numeric {
        int Index = 0;
        int Type = 0;
        // Where its value, status byte and substitute switch lie in a record (direct reads).
        int Offset = 0;
        // The value a substitute switch 'M' reads as: the base mean (truncated for 'I').
        double Substitute = 0;
        std::int32_t SubstituteInt = 0;
        // Pass 1: the base or the adjusted figures, as the mode says. Missing and Invalid
        // belong to the reading thread, the others to the summing one.
        std::int32_t Count = 0, MinInt = 0, MaxInt = 0, Missing = 0, Invalid = 0, Seen = 0;
        // Pass 2.
        std::int32_t BaseCount = 0;
        const double* Edges = nullptr;
        // The value of the last record summed.
        double Current = 0;
        std::int32_t CurrentInt = 0;
    };

    // Up to Capacity records of a pass as a table: one row of Stride_ values per record
    // (padding and the variables a pass does not read hold 0). Pass 2 also keeps whether each
    // value is good and so counts (all bits set), or not (0).
    struct Block {
        std::vector<double> Values;
        std::vector<std::uint64_t> Good;
        std::size_t Records = 0;
        std::size_t Capacity = 0;
        // Pass 1 of a base scan: the places in Values of the values that are not good (held
        // as 0, counted nowhere).
        std::vector<std::size_t> LeftOut;
    };

    // At most two: one reads the records, one adds them up.
    static int ThreadsFor(int threads);
    // Whether a pass hands its blocks to a summing thread: pass 1 with two threads. Pass 2 is
    // mostly reading (its sums are few), which the other core would only have to wait for.
    bool HandsOver(int pass) const;
    void ClearSums();
    static void ClearAdjusted(ProfileEntry& e);
    // Counts a record; on every 100th shows the count. 1 when the user cancelled.
    int CountRecord();
    // CountRecord for count records at once: how many come before the one the user cancelled
    // on (cancelled then set), else count.
    std::size_t CountRecords(std::size_t count, bool& cancelled);
    double ReadNumber(Numeric& v, char& status);
    // Whether the numeric and character values can be taken straight from the record bytes:
    // the file's layout is the one of this profile, which also supplies its substitutes.
    bool CanReadDirect() const;

    void BeginPass1();
    void BeginPass2();
    // Reads the pass's blocks and sums them: 1 at the end of the data, -1 when cancelled.
    int RunPass(int pass);
    // Fills block with the next records: 0 when full, 1 at the end of the data, -1 when
    // cancelled (the block holds the records before the one that was cancelled).
    int FillBlock(Block& block, int pass);
    int FillRecords(Block& block, int pass);
    // The values of count records lying one after another from records (direct reads) into
    // rows (and good, pass 2) of the block table, a variable at a time; pass 1 also counts the
    // categories.
    void TakeDirect(int pass, const std::uint8_t* records, std::size_t count, double* rows,
                    std::uint64_t* good);
    void TakeTile(int pass, const std::uint8_t* records, std::size_t recordLength,
                  std::size_t count, double* rows, std::uint64_t* good);
    void TakePass1Checked(double* row);
    void TakePass2Checked(double* row, std::uint64_t* good);
    // Counts an observation and the text's category (added when new and the list is not
    // full): the node counted, or -1 when the list is full.
    std::int32_t CountCategory(int index, std::string_view text);
    // The summing thread: sums the blocks FillBlock hands over until the pass ends.
    void SumBlocks(int pass);
    void SumBlock(const Block& block, int pass);
    void SumPass1(const Block& block);
    void SumPass2(const Block& block);
    void StorePass1();
    void EndPass1();
    void StorePass2();
    void EndPass2();

    Profile& Profile_;
    BdfFile& File_;
    char Mode_;
    Progress* Progress_;
    ProfileEntry* Entries_;
    int VariableCount_;
    int Threads_;
    bool RecordSeen_ = false;  // a record was summed in the current pass
    bool Direct_ = false;      // values read from the record bytes, see CanReadDirect
    // Blocks read through BdfFile::ReadRecords (a base scan with direct reads), else one
    // record at a time through ReadNextLine.
    bool ReadsBlocks_ = false;

    // Per variable: -1 when a scan skips it, else its slot in Numerics_ (numeric) or
    // -2 for a character variable.
    std::vector<int> Slot_;
    std::vector<Numeric> Numerics_;
    std::vector<int> Character_;
    // Slots of the 'R' and the 'I' variables (all numerics in pass 1; in pass 2 those the
    // pass reads), each kind read in its own loop.
    std::vector<int> Reals_;
    std::vector<int> Ints_;
    // Per slot (Stride_ wide, padding included), kept side by side so that a block updates
    // them a register of variables at a time. Pass 1: sums, squares and real extremes; pass 2:
    // base means and squared deviations.
    // Counted_: the values each column's figures hold, as doubles for the vector sums.
    std::vector<double> Sum_, Squares_, MinReal_, MaxReal_, Counted_;
    // While a block is filled: its values, and the places of those left out so far. Marks_:
    // the masks of a block with values left out, made where it is summed.
    const double* BlockValues_ = nullptr;
    std::vector<std::size_t> LeftOut_;
    std::vector<std::uint64_t> Marks_;
    // Pass 2 of a base scan over values that are not all good: the cross-products of the
    // deviations from the means (upper triangle), and a part of a block's deviations.
    bool Deviated_ = false;
    std::vector<double> CrossDeviations_, Deviations_;
    double DeviationCorrelation(std::size_t j, std::size_t k) const;
    std::vector<double> Mean_, ErrorSquared_;
    // Pass 2's histogram: per slot where its cells lie and what each cell counts in, the
    // values of a part of a block as cells, and the counts (one more for no bin).
    std::vector<double> CellOrigin_, CellScale_;
    std::vector<std::uint8_t> CellCodes_;
    std::vector<std::int32_t> Cells_;
    std::vector<std::int32_t> BinCounts_;
    // Cross-products as one dense matrix (row j: numeric variable j, Stride_ rows Stride_
    // apart). A symmetric matrix (the usual case: x*y and y*x summed in the same order are the
    // same double) is kept as its upper triangle, half the work; the few products left of the
    // diagonal and in the padding this touches are never read back.
    std::vector<double> Cross_;
    std::size_t Stride_ = 0;
    bool CrossSymmetric_ = false;
    std::size_t BlockRecords_ = 0;

    // The blocks in turn: while the summing thread adds one up, the reading thread fills the
    // next ones. Filled_ and Summed_ count the pass's blocks handed over and summed, Ended_ says no
    // more come; all three under Mutex_.
    std::vector<Block> Blocks_;
    std::mutex Mutex_;
    std::condition_variable Changed_;
    std::size_t Filled_ = 0;
    std::size_t Summed_ = 0;
    bool Ended_ = false;

    struct WordSlot {
        std::uint64_t Word = 0;
        std::int32_t Node = -1;
    };
    // Short texts (at most 8 bytes) seen in this pass, by their word: where the text's node
    // is. Two words may want one slot; the later takes it.
    struct WordTable {
        std::array<WordSlot, 64> Slots;
    };
    // Per character variable: where its text lies in a record and its width.
    struct CharacterField {
        int Index = 0;
        int Offset = 0;
        int Width = 0;
        std::unique_ptr<WordTable> Words;  // null: the texts go through CountCategory
    };
    void CountShortText(CharacterField& c, const char* p);
    void CountMissingText(ProfileEntry& e) const;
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
