#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ByteReader;
class ByteWriter;

constexpr int VS_MAX_CATS = 10;
constexpr int VS_COUNT_GROUPS = 5;
constexpr int VS_BIN_EDGES = 11;
constexpr int VS_CARRIED_REALS = 11;
constexpr int MAX_STUDY_PTR = 10;

// Type letters of a study variable; 'S' is known to the study but never displayed.
constexpr std::int32_t VS_TYPE_INTEGER = 'I';
constexpr std::int32_t VS_TYPE_REAL = 'R';
constexpr std::int32_t VS_TYPE_CHARACTER = 'C';
constexpr std::int32_t VS_TYPE_SKIP = 'S';

// A study of segments: per segment its record counts and the statistics of every profile
// variable over its records. The base study holds one segment per map cell (record k is cell
// k - 1, record 0 the whole population); the cluster study merges cells into segments.
// This is the data half only; the "Segmentation Results" window draws from it.
class VisStudy {
  public:
    struct CountGroup {
        std::int32_t Total = 0;
        std::array<std::int32_t, VS_MAX_CATS> Counts{};
    };

    struct Rect {
        std::int32_t X = -1, Y = -1, Width = 0, Height = 0;
    };

    // Statistics of one variable over the records of one segment.
    struct VarStats {
        std::array<CountGroup, VS_COUNT_GROUPS> Groups{};
        std::array<double, VS_CARRIED_REALS> Carried{};
        double SumSquares = 0.0;
        double StdDev = 5.0;
        double Mean = 0.0;
        double Sum = 0.0;
        double Min = 0.0;
        double Max = 0.0;
        bool MinMaxSet = false;
        std::int32_t CategoryTotal = 0;
        std::vector<std::string> CategoryNames;  // at most VS_MAX_CATS
        std::int32_t ModeCount = 0;
        std::int32_t ValueCount = 0;
        int Placed = 0;
        std::int32_t Selected = 0;
        Rect Cell;  // where the segment window drew this variable (for hit testing)
    };

    struct Segment {
        std::vector<VarStats> Stats;  // VC records
        std::array<std::int32_t, VS_COUNT_GROUPS> SelectedTotals{};
        std::int32_t Group = 0;  // base study: segment number of the cell (not stored)
        std::int32_t Id = 0;     // "ID# %d"; follows the record when sorted
        std::int32_t BandTop = 0, BandBottom = 0, BandRight = 0;
        std::int32_t RowTop = 0, RowBottom = 0;
        std::int32_t CreationCount = 0;
    };

    struct Variable {
        std::int32_t Type = 0;
        std::optional<std::string> Name;  // none until read or merged
        double RangeLow = 0.0;
        double RangeHigh = 0.0;
        std::array<double, VS_BIN_EDGES> BinEdges{};
    };

    // The empty study the base study starts as (SC = 0).
    VisStudy() = default;
    // A study of segCount initialised segments over varCount variables, inputCount of which
    // are shown as columns. segCount 0 logs and allocates nothing.
    VisStudy(int segCount, int inputCount, int varCount);

    // Initialises segments 0..n-1 (allocating them): counts 0, identifier = position,
    // standard deviation 5.0, no names.
    void InitData(int n);

    // Merges segment sourceRow of source into segment dest. Returns 0, or -1 (logged) when
    // either index is out of range or the studies disagree on the variable count.
    int AddSegment(int dest, int sourceRow, const VisStudy& source);

    // Bubble sort of segments 1..SC-1 by ST[0], largest first; equal counts keep their order.
    void SortSegments();

    // Copies the category names of segment 0 from source for every variable of the source's
    // categorical type.
    void CopyCategoryNames(const VisStudy& source);

    // What a character variable's pie in a segment is scaled by: every record of the segment,
    // so that records outside the named categories show as the rest ("Remainder"). The stored
    // category total counts only the records of the named categories.
    double PieTotal(int segment, int v) const;

    // The column-th variable (from 0) whose selected flag in segment 1 is set; -1 for none.
    int IndexToIndex(int column) const;

    // Clears the placed marks of a segment's row before it is filled.
    void ClearPlaced(int segment);
    // The next variable for a row of the sorted grid: the largest relative difference of the
    // segment's mean from the population's, else the first unplaced selected column variable.
    // Marks it placed; -1 when none is left (or the segment does not exist).
    int ChooseSortedVariable(int segment);

    // Releases every record (SC becomes 0).
    void ResetVars();

    // The segment-study block. ReadBinary returns 0, or -1 for a wrong signature or a block
    // that cannot hold what its counts claim (the study is left empty then). A category slot
    // count other than VS_MAX_CATS ends the process.
    int ReadBinary(ByteReader& in);
    void WriteBinary(ByteWriter& out) const;

    // Names shown above the grid; a name longer than 500 characters is ignored.
    void SetNames(const std::string& originalFileName, const std::string& dataFileName);

    int SegCount() const { return static_cast<int>(Segments.size()); }
    int VarCount() const { return static_cast<int>(Variables.size()); }

    std::int32_t StudyWord0 = 0;
    std::int32_t StudyWord1 = 0;
    std::int32_t CategoricalType = 0;
    std::int32_t InputCount = 0;  // IC, the number of grid columns
    std::vector<Segment> Segments;
    std::vector<Variable> Variables;

    int Sorted = 0;
    int WindowMode = 2;
    int FirstColumn = 0;
    int RowScroll = 0;
    std::string OriginalFileName;
    std::string DataFileName;
};

// Logs the five selected totals of segments 0..count-1 (at most the study's segments).
void DumpSegmentTotals(int count, const VisStudy& study);
