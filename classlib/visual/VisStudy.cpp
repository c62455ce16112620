/*
 * Keeps a segment study, which holds per segment its record counts and per-variable statistics.
 * The constructor and InitData build it empty, AddSegment fills it by merging rows of another
 * study or ReadBinary reads it, and WriteBinary writes it back in ReadBinary's field order.
 * Segment 0 acts as the population: SortSegments leaves it in place, CopyCategoryNames fills only
 * it, and ChooseSortedVariable measures the other segments against its means. Each segment's Stats
 * gets one entry per variable because InitData sizes it from Variables, so Variables must be sized
 * before InitData runs.
 */
#include "classlib/visual/VisStudy.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "classlib/base/ByteReader.h"
#include "classlib/base/Fatal.h"
#include "classlib/base/Routines.h"

namespace {

// Written with its terminator: WriteBinary records sizeof, the 17 characters plus one, as the
// length.
constexpr char STUDY_SIGNATURE[] = "Visualiztion File";
// The reader's signature buffer: the text and its terminator must fit.
constexpr std::int32_t SIGNATURE_BUFFER = 100;
// Names and category texts are at most a few hundred characters in any file the suite
// writes; the cap only keeps a corrupt length from asking for gigabytes.
constexpr std::int32_t MAX_STUDY_TEXT = MAX_STRING_LENGTH;

// Smallest possible encodings, used to check the claimed counts against the bytes left.
constexpr std::uint64_t MIN_VARIABLE_BYTES = 4 + 4 + 16 + 4 + 8 * VS_BIN_EDGES;
// Five group totals and the creation count, 24 bytes, before the segment's stats records.
constexpr std::uint64_t MIN_SEGMENT_BYTES = 4 * VS_COUNT_GROUPS + 4;
// One stats record with no category names: the name count, selected flag and category total, five
// doubles, the mode and value counts, the sum, five groups of a total and VS_MAX_CATS counts, and
// the carried reals, 376 bytes.
constexpr std::uint64_t MIN_STATS_BYTES =
    4 + 4 + 4 + 8 * 5 + 4 + 4 + 8 + VS_COUNT_GROUPS * 4 * (1 + VS_MAX_CATS) + 8 * VS_CARRIED_REALS;

// Counts from a file may be anything; a merge must not overflow into undefined behaviour.
std::int32_t AddWrapped(std::int32_t a, std::int32_t b) {
    // Adds modulo 2^32, so INT32_MAX + 1 comes back as INT32_MIN instead of overflowing signed
    // arithmetic.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace

// A segCount of zero or less returns before Variables is sized, so the study has neither segments
// nor variables; only InputCount is kept.
VisStudy::VisStudy(int segCount, int inputCount, int varCount) : InputCount(inputCount) {
    if (segCount <= 0) {
        WriteLog("VisStudy(): SegCount = 0\n");
        return;
    }
    Variables.resize(static_cast<std::size_t>(std::max(varCount, 0)));
    InitData(segCount);
}

// Each segment's Stats is sized from Variables, so Variables must already hold its final size, as
// the constructor and ReadBinary arrange; every segment records n as its creation count.
void VisStudy::InitData(int n) {
    for (Variable& v : Variables)
        v.Name.reset();
    Segments.assign(static_cast<std::size_t>(std::max(n, 0)), Segment{});
    for (int i = 0; i < SegCount(); ++i) {
        Segment& s = Segments[static_cast<std::size_t>(i)];
        s.Id = i;
        s.CreationCount = n;
        s.Stats.assign(Variables.size(), VarStats{});
    }
}

// Because InitData sized each study's Stats rows from its own Variables, the variable-count check
// also makes both rows the same length.
int VisStudy::AddSegment(int dest, int sourceRow, const VisStudy& source) {
    if (dest < 0 || dest >= SegCount() || sourceRow < 0 || sourceRow >= source.SegCount() ||
        source.VarCount() != VarCount()) {
        LogF("VisStudy::AddSegment() - Invalid merge: Dest %d of %d, Source %d of %d, VC %d/%d\n",
             dest, SegCount(), sourceRow, source.SegCount(), VarCount(), source.VarCount());
        return -1;
    }
    // The study-level words follow the last source merged.
    StudyWord0 = source.StudyWord0;
    StudyWord1 = source.StudyWord1;
    CategoricalType = source.CategoricalType;

    Segment& d = Segments[static_cast<std::size_t>(dest)];
    const Segment& r = source.Segments[static_cast<std::size_t>(sourceRow)];
    for (int g = 0; g < VS_COUNT_GROUPS; ++g) {
        d.SelectedTotals[g] = AddWrapped(d.SelectedTotals[g], r.SelectedTotals[g]);
    }

    const std::size_t vc = Variables.size();
    // A source row with no group-0 records leaves min, max, names, selection and mean untouched;
    // its category counts are still added below.
    if (r.SelectedTotals[0] != 0) {
        for (std::size_t v = 0; v < vc; ++v) {
            VarStats& to = d.Stats[v];
            const VarStats& from = r.Stats[v];
            if (!Variables[v].Name)
                Variables[v].Name = source.Variables[v].Name;
            // The first non-empty row merged sets the range; later rows only widen it.
            if (!to.MinMaxSet) {
                to.Min = from.Min;
                to.Max = from.Max;
                to.MinMaxSet = true;
            } else {
                if (from.Min < to.Min)
                    to.Min = from.Min;
                if (from.Max > to.Max)
                    to.Max = from.Max;
            }
            // Selected and Carried are taken from the latest source row, not combined.
            to.Selected = from.Selected;
            to.ValueCount = AddWrapped(to.ValueCount, from.ValueCount);
            // The mean is the running sum over the merged group-0 total: rows summing 150 over 30
            // records give 5.
            to.Sum += from.Sum;
            // Counts from a corrupt file can cancel out; the mean stays as it was then.
            if (d.SelectedTotals[0] != 0)
                to.Mean = to.Sum / d.SelectedTotals[0];
            to.Carried = from.Carried;
        }
    }
    // Category totals and group counts are added for every row, empty ones included, and the
    // variable type is copied each time.
    for (std::size_t v = 0; v < vc; ++v) {
        VarStats& to = d.Stats[v];
        const VarStats& from = r.Stats[v];
        to.CategoryTotal = AddWrapped(to.CategoryTotal, from.CategoryTotal);
        Variables[v].Type = source.Variables[v].Type;
        for (int g = 0; g < VS_COUNT_GROUPS; ++g) {
            to.Groups[g].Total = AddWrapped(to.Groups[g].Total, from.Groups[g].Total);
            for (int k = 0; k < VS_MAX_CATS; ++k) {
                to.Groups[g].Counts[k] =
                    AddWrapped(to.Groups[g].Counts[k], from.Groups[g].Counts[k]);
            }
        }
    }
    return 0;
}

// Segment 0 stays first, and whole segments swap, so Id moves with its counts; SC-2 passes suffice
// for the SC-1 segments after it. Example: totals 9, 3, 7, 5 become 9, 7, 5, 3.
void VisStudy::SortSegments() {
    const int sc = SegCount();
    for (int pass = 0; pass < sc - 2; ++pass) {
        for (int j = 1; j < sc - 1; ++j) {
            Segment& a = Segments[static_cast<std::size_t>(j)];
            Segment& b = Segments[static_cast<std::size_t>(j + 1)];
            if (a.SelectedTotals[0] < b.SelectedTotals[0])
                std::swap(a, b);
        }
    }
}

void VisStudy::CopyCategoryNames(const VisStudy& source) {
    if (Segments.empty() || source.Segments.empty())
        return;
    // Only the variables both studies share, and only segment 0, whose Stats InitData sized to
    // match Variables.
    const std::size_t vc = std::min(Variables.size(), source.Variables.size());
    for (std::size_t v = 0; v < vc; ++v) {
        if (source.Variables[v].Type != source.CategoricalType)
            continue;
        Segments[0].Stats[v].CategoryNames = source.Segments[0].Stats[v].CategoryNames;
    }
}

// Counts the selected variables in segment 1's row. Example: flags 1, 0, 1 map column 0 to 0,
// column 1 to 2 and column 2 to -1.
int VisStudy::IndexToIndex(int column) const {
    if (SegCount() < 2 || column < 0)
        return -1;
    int seen = 0;
    const Segment& s = Segments[1];
    for (int v = 0; v < VarCount(); ++v) {
        if (s.Stats[static_cast<std::size_t>(v)].Selected != 1)
            continue;
        if (seen == column)
            return v;
        ++seen;
    }
    return -1;
}

void VisStudy::ClearPlaced(int segment) {
    if (segment < 0 || segment >= SegCount())
        return;
    for (VarStats& st : Segments[static_cast<std::size_t>(segment)].Stats)
        st.Placed = 0;
}

// Called repeatedly after ClearPlaced, it yields the selected variables in decreasing difference
// from segment 0, then the remaining column variables in order.
int VisStudy::ChooseSortedVariable(int segment) {
    if (segment < 0 || segment >= SegCount())
        return -1;
    std::vector<VarStats>& row = Segments[static_cast<std::size_t>(segment)].Stats;
    const std::vector<VarStats>& base = Segments[0].Stats;
    int chosen = -1;
    double largest = 0.0;
    for (int v = 0; v < VarCount(); ++v) {
        const VarStats& st = row[static_cast<std::size_t>(v)];
        const std::int32_t type = Variables[static_cast<std::size_t>(v)].Type;
        const double baseMean = base[static_cast<std::size_t>(v)].Mean;
        // The base mean must exceed 0.01 to be divided by, and the negated test also drops a NaN
        // mean. Example: a base of 10 and a segment mean of 13 give 0.3.
        if (st.Placed || st.Selected != 1 || type == VS_TYPE_SKIP || type == VS_TYPE_CHARACTER ||
            !(baseMean > 0.01)) {
            continue;
        }
        const double difference = std::fabs((st.Mean - baseMean) / baseMean);
        // Strictly larger, so ties keep the earlier variable and a zero difference never wins,
        // leaving such variables to the fallback.
        if (difference > largest) {
            largest = difference;
            chosen = v;
        }
    }
    if (chosen < 0) {
        // The fallback ignores type and base mean and looks only at the first InputCount
        // variables.
        const int columns = std::min(static_cast<int>(InputCount), VarCount());
        for (int v = 0; v < columns; ++v) {
            const VarStats& st = row[static_cast<std::size_t>(v)];
            if (!st.Placed && st.Selected == 1) {
                chosen = v;
                break;
            }
        }
    }
    if (chosen >= 0)
        row[static_cast<std::size_t>(chosen)].Placed = 1;
    return chosen;
}

void VisStudy::ResetVars() {
    Segments.clear();
    Variables.clear();
}

void VisStudy::SetNames(const std::string& originalFileName, const std::string& dataFileName) {
    // A name over 500 characters leaves the previous one in place.
    if (originalFileName.size() <= 500)
        OriginalFileName = originalFileName;
    if (dataFileName.size() <= 500)
        DataFileName = dataFileName;
}

int VisStudy::ReadBinary(ByteReader& in) {
    // Cleared first so that every failure below leaves an empty study.
    ResetVars();
    std::int32_t length = 0;
    in.ReadInt32(length);
    std::string signature;
    // The length is checked before it sizes the read, so a negative or oversized value never
    // reaches ReadFixedText.
    if (length >= 0 && length < SIGNATURE_BUFFER)
        in.ReadFixedText(signature, std::size_t(length));
    if (in.Failed() || length < 0 || length >= SIGNATURE_BUFFER || signature != STUDY_SIGNATURE) {
        LogF("Invalid Signature: %s\n", signature.c_str());
        return -1;
    }

    std::int32_t sc = 0, vc = 0;
    in.ReadInt32(StudyWord0);
    in.ReadInt32(StudyWord1);
    in.ReadInt32(CategoricalType);
    in.ReadInt32(sc);
    in.ReadInt32(vc);
    in.ReadInt32(InputCount);
    // The counts are checked against the bytes left after the header, at their smallest encodings.
    // Example: 10,000 bytes and 10 variables allow 10,000 / (24 + 10 x 376) = 2 segments.
    const std::uint64_t left = in.Remaining();
    const bool fits =
        !in.Failed() && sc >= 0 && vc >= 0 && std::uint64_t(vc) <= left / MIN_VARIABLE_BYTES &&
        (sc == 0 ||
         std::uint64_t(sc) <= left / (MIN_SEGMENT_BYTES + std::uint64_t(vc) * MIN_STATS_BYTES));
    if (!fits) {
        LogF("VisStudy::ReadBinary() - Counts exceed the block: SegCount %d, VarCount %d\n", sc,
             vc);
        ResetVars();
        return -1;
    }

    // Variables is sized before InitData so that each segment gets vc stats records.
    Variables.resize(std::size_t(vc));
    InitData(sc);

    for (Variable& v : Variables) {
        std::string name;
        std::int32_t slots = 0;
        in.ReadInt32(v.Type);
        in.ReadCountedText(name, MAX_STUDY_TEXT, true);
        in.ReadDouble(v.RangeLow);
        in.ReadDouble(v.RangeHigh);
        in.ReadInt32(slots);
        // A failed read leaves this name and the later ones unset; the segment loop then stops,
        // and the final check empties the study.
        if (in.Failed())
            break;
        v.Name = std::move(name);
        // Every count array has VS_MAX_CATS slots, so a file with another slot count cannot be
        // read in step; Fatal is called before the bin edges are read.
        if (slots != VS_MAX_CATS) {
            char line[128];
            std::snprintf(line, sizeof line, "VS_MAX_CATS don't match: File %d, Orig: %d\n", slots,
                          VS_MAX_CATS);
            Fatal(1, line);
        }
        for (double& e : v.BinEdges)
            in.ReadDouble(e);
    }

    for (Segment& s : Segments) {
        if (in.Failed())
            break;
        for (std::int32_t& t : s.SelectedTotals)
            in.ReadInt32(t);
        in.ReadInt32(s.CreationCount);
        for (VarStats& st : s.Stats) {
            std::int32_t names = 0;
            in.ReadInt32(names);
            // The name count sizes CategoryNames, so it is bounded before use.
            if (in.Failed() || names < 0 || names > VS_MAX_CATS) {
                LogF("VisStudy::ReadBinary() - Invalid category name count: %d\n", names);
                ResetVars();
                return -1;
            }
            in.ReadInt32(st.Selected);
            in.ReadInt32(st.CategoryTotal);
            in.ReadDouble(st.Min);
            in.ReadDouble(st.Max);
            in.ReadDouble(st.StdDev);
            in.ReadDouble(st.SumSquares);
            in.ReadDouble(st.Mean);
            in.ReadInt32(st.ModeCount);
            in.ReadInt32(st.ValueCount);
            in.ReadDouble(st.Sum);
            st.CategoryNames.resize(std::size_t(names));
            for (std::string& text : st.CategoryNames)
                in.ReadCountedText(text, MAX_STUDY_TEXT, true);
            for (CountGroup& g : st.Groups) {
                in.ReadInt32(g.Total);
                for (std::int32_t& c : g.Counts)
                    in.ReadInt32(c);
            }
            for (double& r : st.Carried)
                in.ReadDouble(r);
        }
    }
    // Catches a block that ends inside the last records read.
    if (in.Failed()) {
        WriteLog("VisStudy::ReadBinary() - Block ends early\n");
        ResetVars();
        return -1;
    }
    return 0;
}

void VisStudy::WriteBinary(ByteWriter& out) const {
    // The field order must match ReadBinary. MinMaxSet, Placed, Cell, Group, Id and the band and
    // row positions are not written; reading restores Id as the position through InitData.
    out.WriteInt32(static_cast<std::int32_t>(sizeof STUDY_SIGNATURE));
    out.WriteBytes(STUDY_SIGNATURE, sizeof STUDY_SIGNATURE);
    out.WriteInt32(StudyWord0);
    out.WriteInt32(StudyWord1);
    out.WriteInt32(CategoricalType);
    out.WriteInt32(SegCount());
    out.WriteInt32(VarCount());
    out.WriteInt32(InputCount);
    for (const Variable& v : Variables) {
        out.WriteInt32(v.Type);
        // A variable with no name is written as empty text, so it reads back as an empty name
        // rather than none.
        out.WriteCountedText(v.Name.value_or(std::string()), true);
        out.WriteDouble(v.RangeLow);
        out.WriteDouble(v.RangeHigh);
        out.WriteInt32(VS_MAX_CATS);
        for (double e : v.BinEdges)
            out.WriteDouble(e);
    }
    for (const Segment& s : Segments) {
        for (std::int32_t t : s.SelectedTotals)
            out.WriteInt32(t);
        out.WriteInt32(s.CreationCount);
        for (const VarStats& st : s.Stats) {
            out.WriteInt32(static_cast<std::int32_t>(st.CategoryNames.size()));
            out.WriteInt32(st.Selected);
            out.WriteInt32(st.CategoryTotal);
            out.WriteDouble(st.Min);
            out.WriteDouble(st.Max);
            out.WriteDouble(st.StdDev);
            out.WriteDouble(st.SumSquares);
            out.WriteDouble(st.Mean);
            out.WriteInt32(st.ModeCount);
            out.WriteInt32(st.ValueCount);
            out.WriteDouble(st.Sum);
            for (const std::string& text : st.CategoryNames)
                out.WriteCountedText(text, true);
            for (const CountGroup& g : st.Groups) {
                out.WriteInt32(g.Total);
                for (std::int32_t c : g.Counts)
                    out.WriteInt32(c);
            }
            for (double r : st.Carried)
                out.WriteDouble(r);
        }
    }
}

void DumpSegmentTotals(int count, const VisStudy& study) {
    // Clamped so that a count above the study's segments reads nothing past the end.
    const int n = std::min(count, study.SegCount());
    for (int s = 0; s < n; ++s) {
        for (int g = 0; g < VS_COUNT_GROUPS; ++g) {
            LogF("Seg # %3d Selected Totals[%d] = %ld\n", s, g,
                 static_cast<long>(study.Segments[static_cast<std::size_t>(s)].SelectedTotals[g]));
        }
    }
}

double VisStudy::PieTotal(int segment, int v) const {
    // Out of range gives 0. Example: 120 records in the segment and 90 in the named categories
    // give 120, leaving 30 for the remainder.
    if (segment < 0 || segment >= SegCount() || v < 0 || v >= VarCount())
        return 0.0;
    const Segment& s = Segments[static_cast<std::size_t>(segment)];
    return std::max<double>(s.SelectedTotals[0],
                            s.Stats[static_cast<std::size_t>(v)].CategoryTotal);
}
