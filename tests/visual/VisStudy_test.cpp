/*
 * Tests VisStudy construction, merging of base segments into cluster segments, sorting, choice of
 * variables, the binary block round trip and the rejection of damaged blocks, together with
 * StudyLayout sizing and file-name shortening. SmallStudy fills every field of a four-segment,
 * three-variable study with a value that depends on its segment, variable, group or slot. Because
 * of this, a field that WriteBinary or ReadBinary drops or swaps changes the compared bytes. The
 * damage cases write at offsets worked out from the header size and a fixed per-variable size.
 */
#include "classlib/visual/VisStudy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "classlib/base/ByteReader.h"
#include "classlib/visual/StudyLayout.h"
#include "tests/support/TestSupport.h"

namespace {

// A base study of three variables ('R', 'C', 'I') and three cells with distinct statistics.
VisStudy SmallStudy() {
    // Four segments and three variables; the middle argument is the count that
    // ChooseSortedVariable's last pass searches (see SortedRowChoice).
    VisStudy s(4, 2, 3);
    s.StudyWord0 = 11;
    s.StudyWord1 = 22;
    s.CategoricalType = 'C';
    s.InputCount = 2;
    const std::int32_t types[] = {'R', 'C', 'I'};
    for (int v = 0; v < 3; ++v) {
        VisStudy::Variable& var = s.Variables[std::size_t(v)];
        var.Type = types[v];
        var.Name = "var" + std::to_string(v);
        var.RangeLow = -1.5 * v;
        var.RangeHigh = 10.25 + v;
        for (int e = 0; e < VS_BIN_EDGES; ++e)
            var.BinEdges[std::size_t(e)] = e * 1.5 + v;
    }
    // Record counts of segments 0 to 3. SelectedTotals[t] is count + t, so the group-4 totals of
    // segments 1 and 2 are 14 and 34, which AddSegmentMergesStatistics adds.
    const std::int32_t counts[] = {60, 10, 30, 20};
    for (int seg = 0; seg < 4; ++seg) {
        VisStudy::Segment& g = s.Segments[std::size_t(seg)];
        for (int t = 0; t < VS_COUNT_GROUPS; ++t)
            g.SelectedTotals[std::size_t(t)] = counts[seg] + t;
        for (int v = 0; v < 3; ++v) {
            VisStudy::VarStats& st = g.Stats[std::size_t(v)];
            st.Selected = v < 2 ? 1 : 0;
            st.CategoryTotal = counts[seg] + v;
            st.Min = seg - v * 0.5;
            st.Max = 100.0 + seg + v;
            st.StdDev = 1.25 * seg;
            st.SumSquares = 1000.5 + seg;
            st.Sum = 10.0 * counts[seg] * (v + 1);
            // The mean is Sum / count = 10 * (v + 1), so a merged mean can be checked exactly
            // against the summed sums.
            st.Mean = st.Sum / counts[seg];
            st.ModeCount = 7 + seg;
            st.ValueCount = counts[seg];
            if (v == 1)
                st.CategoryNames = {"red", "", "blue"};
            for (int gr = 0; gr < VS_COUNT_GROUPS; ++gr) {
                st.Groups[std::size_t(gr)].Total = counts[seg] * (gr + 1);
                for (int k = 0; k < VS_MAX_CATS; ++k) {
                    // Each count encodes segment, group and slot as seg * 100 + gr * 10 + k; for
                    // example, segment 2, group 1, slot 4 holds 214.
                    st.Groups[std::size_t(gr)].Counts[std::size_t(k)] = seg * 100 + gr * 10 + k;
                }
            }
            for (int r = 0; r < VS_CARRIED_REALS; ++r)
                st.Carried[std::size_t(r)] = seg + r / 8.0 + v;
        }
    }
    return s;
}

std::string Block(const VisStudy& s) {
    ByteWriter w;
    s.WriteBinary(w);
    return w.Buffer();
}

ByteReader ReaderOf(const std::string& bytes) {
    return ByteReader({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

TEST(VisStudy, NewStudyIsInitialised) {
    VisStudy s(3, 2, 4);
    ASSERT_EQ(s.SegCount(), 3);
    ASSERT_EQ(s.VarCount(), 4);
    for (int i = 0; i < 3; ++i) {
        const VisStudy::Segment& g = s.Segments[std::size_t(i)];
        // A new segment takes its index as Id and the segment count as CreationCount.
        EXPECT_EQ(g.Id, i);
        EXPECT_EQ(g.CreationCount, 3);
        EXPECT_EQ(g.SelectedTotals[0], 0);
        for (const VisStudy::VarStats& st : g.Stats) {
            EXPECT_EQ(st.StdDev, 5.0);
            EXPECT_FALSE(st.MinMaxSet);
            EXPECT_TRUE(st.CategoryNames.empty());
        }
    }
    for (const VisStudy::Variable& v : s.Variables)
        EXPECT_FALSE(v.Name.has_value());
}

TEST(VisStudy, ZeroSegmentsLogsAndAllocatesNothing) {
    Sandbox box;
    // With no segments the study also allocates no variables, and it writes one log line.
    VisStudy s(0, 2, 4);
    EXPECT_EQ(s.SegCount(), 0);
    EXPECT_EQ(s.VarCount(), 0);
    EXPECT_EQ(box.LogText(), "VisStudy(): SegCount = 0\n");
}

TEST(VisStudy, AddSegmentMergesStatistics) {
    const VisStudy base = SmallStudy();
    VisStudy cluster(2, 2, 3);
    // Merges base segment 1 (10 records) and then base segment 2 (30 records) into cluster segment
    // 1, which gives a total of 40.
    ASSERT_EQ(cluster.AddSegment(1, 1, base), 0);  // 10 records
    ASSERT_EQ(cluster.AddSegment(1, 2, base), 0);  // 30 records
    const VisStudy::Segment& d = cluster.Segments[1];
    EXPECT_EQ(d.SelectedTotals[0], 40);
    EXPECT_EQ(d.SelectedTotals[4], 14 + 34);
    EXPECT_EQ(cluster.StudyWord0, 11);
    EXPECT_EQ(cluster.CategoricalType, 'C');
    for (int v = 0; v < 3; ++v) {
        const VisStudy::VarStats& st = d.Stats[std::size_t(v)];
        const VisStudy::VarStats& a = base.Segments[1].Stats[std::size_t(v)];
        const VisStudy::VarStats& b = base.Segments[2].Stats[std::size_t(v)];
        EXPECT_EQ(cluster.Variables[std::size_t(v)].Name, base.Variables[std::size_t(v)].Name);
        EXPECT_EQ(cluster.Variables[std::size_t(v)].Type, base.Variables[std::size_t(v)].Type);
        EXPECT_EQ(st.Min, std::min(a.Min, b.Min));
        EXPECT_EQ(st.Max, std::max(a.Max, b.Max));
        EXPECT_EQ(st.ValueCount, 40);
        EXPECT_EQ(st.Sum, a.Sum + b.Sum);
        EXPECT_EQ(st.Mean, (a.Sum + b.Sum) / 40);
        EXPECT_EQ(st.CategoryTotal, a.CategoryTotal + b.CategoryTotal);
        // Carried values and the Selected flag come from the last merged segment, b, and are not
        // combined.
        EXPECT_EQ(st.Carried, b.Carried);
        EXPECT_EQ(st.Selected, b.Selected);
        EXPECT_EQ(st.Groups[3].Total, a.Groups[3].Total + b.Groups[3].Total);
        EXPECT_EQ(st.Groups[2].Counts[7], a.Groups[2].Counts[7] + b.Groups[2].Counts[7]);
        // Not merged: they keep the values of a new record.
        EXPECT_EQ(st.SumSquares, 0.0);
        EXPECT_EQ(st.StdDev, 5.0);
    }
}

TEST(VisStudy, MergingAnEmptyCellAddsCountsButLeavesValuesAlone) {
    VisStudy base = SmallStudy();
    VisStudy::Segment& empty = base.Segments[3];
    // No records in group 0 but 2 in group 1: counts still add, while the value statistics
    // (min/max, sum, mean, name) are left at their new-study values and only the type is copied.
    empty.SelectedTotals = {0, 2, 0, 0, 0};
    VisStudy cluster(2, 2, 3);
    ASSERT_EQ(cluster.AddSegment(1, 3, base), 0);
    const VisStudy::VarStats& st = cluster.Segments[1].Stats[0];
    EXPECT_EQ(cluster.Segments[1].SelectedTotals[1], 2);
    EXPECT_FALSE(st.MinMaxSet);
    EXPECT_EQ(st.Sum, 0.0);
    EXPECT_EQ(st.Mean, 0.0);
    EXPECT_EQ(st.ValueCount, 0);
    EXPECT_FALSE(cluster.Variables[0].Name.has_value());
    EXPECT_EQ(st.CategoryTotal, empty.Stats[0].CategoryTotal);
    EXPECT_EQ(st.Groups[1].Counts[4], empty.Stats[0].Groups[1].Counts[4]);
    EXPECT_EQ(cluster.Variables[1].Type, 'C');
}

TEST(VisStudy, AddSegmentRefusesBadIndexesAndMismatchedStudies) {
    Sandbox box;
    const VisStudy base = SmallStudy();
    VisStudy cluster(2, 2, 3), other(2, 2, 5);
    // Refused in turn: cluster segment 2 of only 2, base segment 4 of only 4, and a study of 5
    // variables against 3; the target segment stays untouched.
    EXPECT_EQ(cluster.AddSegment(2, 1, base), -1);
    EXPECT_EQ(cluster.AddSegment(1, 4, base), -1);
    EXPECT_EQ(other.AddSegment(1, 1, base), -1);
    EXPECT_EQ(cluster.Segments[1].SelectedTotals[0], 0);
}

TEST(VisStudy, SortKeepsSegmentZeroAndOrdersEqualCountsByPosition) {
    VisStudy s(6, 1, 1);
    // Segment 0 stays first; the rest go in descending order of total, and equal totals keep their
    // earlier position: the 7s at 2 and 5, then the 5s at 1 and 3.
    const std::int32_t counts[] = {99, 5, 7, 5, 9, 7};
    for (int i = 0; i < 6; ++i)
        s.Segments[std::size_t(i)].SelectedTotals[0] = counts[i];
    s.SortSegments();
    std::vector<int> ids, totals;
    for (const VisStudy::Segment& g : s.Segments) {
        ids.push_back(g.Id);
        totals.push_back(g.SelectedTotals[0]);
    }
    EXPECT_EQ(ids, (std::vector<int>{0, 4, 2, 5, 1, 3}));
    EXPECT_EQ(totals, (std::vector<int>{99, 9, 7, 7, 5, 5}));
}

TEST(VisStudy, IndexToIndexCountsSelectedVariablesOfSegmentOne) {
    VisStudy s(2, 3, 5);
    // Variables 1, 3 and 4 are selected, so the nth selected maps to 1, 3, 4; any other index
    // gives -1, as does a study with no segment 1.
    const int selected[] = {0, 1, 0, 1, 1};
    for (int v = 0; v < 5; ++v)
        s.Segments[1].Stats[std::size_t(v)].Selected = selected[v];
    EXPECT_EQ(s.IndexToIndex(0), 1);
    EXPECT_EQ(s.IndexToIndex(1), 3);
    EXPECT_EQ(s.IndexToIndex(2), 4);
    EXPECT_EQ(s.IndexToIndex(3), -1);
    EXPECT_EQ(s.IndexToIndex(-1), -1);
    EXPECT_EQ(VisStudy(1, 3, 5).IndexToIndex(0), -1);
}

TEST(VisStudy, SortedRowChoice) {
    // Population means against segment means; variables 3 ('C') and 4 ('S') never qualify by
    // difference, variable 5's population mean is 0.01, variable 6 is not a mining variable.
    struct Var {
        std::int32_t Type;
        double BaseMean, SegMean;
        int Selected;
    };
    const Var vars[] = {
        {'R', 2.0, 2.0, 1},    // 0: difference 0, never taken by difference
        {'I', 1.0, 1.5, 1},    // 1: 0.5
        {'R', 4.0, 2.0, 1},    // 2: 0.5, ties with 1: the first wins
        {'C', 1.0, 9.0, 1},    // 3
        {'S', 1.0, 9.0, 1},    // 4
        {'R', 0.01, 5.0, 1},   // 5
        {'R', 1.0, 100.0, 0},  // 6
    };
    // Segment 0 holds the population means and segment 1 the segment means that are compared with
    // them.
    VisStudy s(2, 6, 7);
    for (int v = 0; v < 7; ++v) {
        s.Variables[std::size_t(v)].Type = vars[v].Type;
        s.Segments[0].Stats[std::size_t(v)].Mean = vars[v].BaseMean;
        s.Segments[1].Stats[std::size_t(v)].Mean = vars[v].SegMean;
        s.Segments[1].Stats[std::size_t(v)].Selected = vars[v].Selected;
    }
    // Placed marks must be cleared before a row is chosen; every call places the variable it
    // returns.
    s.ClearPlaced(1);
    std::vector<int> order;
    for (int i = 0; i < 8; ++i)
        order.push_back(s.ChooseSortedVariable(1));
    // By difference: 1, 2; then the first unplaced selected of the first IC = 6 variables.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 0, 3, 4, 5, -1, -1}));
    // Clearing the marks restarts the order, so the first choice repeats; segment 7 does not exist
    // in two segments and gives -1.
    s.ClearPlaced(1);
    EXPECT_EQ(s.ChooseSortedVariable(1), 1);
    EXPECT_EQ(s.ChooseSortedVariable(7), -1);
}

TEST(VisStudy, CopyCategoryNamesOnlyForTheCategoricalType) {
    const VisStudy base = SmallStudy();
    VisStudy cluster(2, 2, 3);
    // Names are copied only into segment 0, and only for variables of the study's categorical type
    // 'C'.
    cluster.CopyCategoryNames(base);
    EXPECT_EQ(cluster.Segments[0].Stats[1].CategoryNames,
              (std::vector<std::string>{"red", "", "blue"}));
    EXPECT_TRUE(cluster.Segments[0].Stats[0].CategoryNames.empty());
    EXPECT_TRUE(cluster.Segments[1].Stats[1].CategoryNames.empty());
}

TEST(VisStudy, BlockRoundTripsByteForByte) {
    const VisStudy s = SmallStudy();
    const std::string bytes = Block(s);
    VisStudy back;
    ByteReader r = ReaderOf(bytes);
    // The read must use up the whole block; Id and CreationCount, which are not written, are set
    // again by the read.
    ASSERT_EQ(back.ReadBinary(r), 0);
    EXPECT_EQ(r.Remaining(), 0u);
    EXPECT_EQ(Block(back), bytes);
    ASSERT_EQ(back.SegCount(), 4);
    EXPECT_EQ(back.Segments[3].Id, 3);
    EXPECT_EQ(back.Segments[2].CreationCount, 4);
    EXPECT_EQ(back.Segments[1].Stats[1].CategoryNames[2], "blue");
    EXPECT_EQ(back.Variables[2].Name, "var2");
    EXPECT_EQ(back.InputCount, 2);
    // The block starts with its misspelt signature and its length 18.
    EXPECT_EQ(bytes.substr(0, 22), std::string("\x12\0\0\0Visualiztion File\0", 22));
}

// Offsets into the block of SmallStudy (see WriteBinary): header 4 + 18 + 6 x 4 = 46 bytes;
// variable 0: type (4), name "var0" (4 + 5), low/high (16), slots (4), edges (88).
constexpr std::size_t HEADER = 46;
// Every variable is the same size, 121 bytes, because each name "varN" has four letters: type,
// name length plus name and terminator, range, slot count and edges.
constexpr std::size_t VAR_BYTES = 4 + 9 + 16 + 4 + 88;

void Put32(std::string& b, std::size_t at, std::int32_t v) {
    std::memcpy(&b[at], &v, 4);
}

TEST(VisStudy, EachBrokenFieldIsRefused) {
    const std::string good = Block(SmallStudy());
    // 46 + 3 * 121 = 409, the first byte of segment 0; its category-name count sits 24 bytes
    // further on.
    const std::size_t firstSegment = HEADER + 3 * VAR_BYTES;
    struct Case {
        const char* What;
        std::function<void(std::string&)> Break;
        const char* Log;
    };
    const Case cases[] = {
        {"signature spelt right",
         [](std::string& b) {
             // The correct spelling, 19 bytes long, replaces the 22-byte signature with 23 bytes,
             // and the reader refuses it and logs the spelling it found.
             b.replace(0, 22, std::string("\x13\0\0\0Visualization File\0", 23));
         },
         "Invalid Signature: Visualization File\n"},
        {"signature length 100", [](std::string& b) { Put32(b, 0, 100); }, "Invalid Signature: \n"},
        {"negative signature length", [](std::string& b) { Put32(b, 0, -1); },
         "Invalid Signature: \n"},
        {"segment count beyond the block", [](std::string& b) { Put32(b, 34, 1 << 20); },
         "VisStudy::ReadBinary() - Counts exceed the block: SegCount 1048576, VarCount 3\n"},
        {"negative variable count", [](std::string& b) { Put32(b, 38, -3); },
         "VisStudy::ReadBinary() - Counts exceed the block: SegCount 4, VarCount -3\n"},
        {"variable count beyond the block", [](std::string& b) { Put32(b, 38, 2000000000); },
         "VisStudy::ReadBinary() - Counts exceed the block: SegCount 4, VarCount 2000000000\n"},
        {"name length beyond the block", [](std::string& b) { Put32(b, HEADER + 4, 1 << 30); },
         "VisStudy::ReadBinary() - Block ends early\n"},
        {"eleven category names", [&](std::string& b) { Put32(b, firstSegment + 24, 11); },
         "VisStudy::ReadBinary() - Invalid category name count: 11\n"},
        {"cut short", [&](std::string& b) { b.resize(b.size() - 1); },
         "VisStudy::ReadBinary() - Block ends early\n"},
    };
    for (const Case& c : cases) {
        Sandbox box;
        std::string bytes = good;
        c.Break(bytes);
        // Reading into a filled study shows that a refused block leaves it with no segments.
        VisStudy s = SmallStudy();
        ByteReader r = ReaderOf(bytes);
        EXPECT_EQ(s.ReadBinary(r), -1) << c.What;
        EXPECT_EQ(s.SegCount(), 0) << c.What;
        EXPECT_EQ(box.LogText(), c.Log) << c.What;
    }
}

TEST(VisStudyDeathTest, CategorySlotCountOtherThanTenEndsTheProcess) {
    std::string bytes = Block(SmallStudy());
    // 46 + 4 + 9 + 16 + 121 = 196, the slot-count word of variable 1, past variable 0 and variable
    // 1's type, name and range.
    Put32(bytes, HEADER + 4 + 9 + 16 + VAR_BYTES, 12);  // variable 1's slot count
    VisStudy s;
    ByteReader r = ReaderOf(bytes);
    Sandbox box;
    // A slot count other than 10 logs the mismatch and ends the process with code 1; the read
    // never returns.
    EXPECT_EXIT(s.ReadBinary(r), testing::ExitedWithCode(1), "");
    EXPECT_EQ(box.LogText(), "VS_MAX_CATS don't match: File 12, Orig: 10\n");
}

TEST(VisStudy, ResetVarsAndSegmentTotalsDump) {
    Sandbox box;
    VisStudy s = SmallStudy();
    // Only the four existing segments are dumped, five totals each, which makes the 20 lines
    // counted below; segment 3's total 4 is 20 + 4 = 24.
    DumpSegmentTotals(9, s);  // only the four segments that exist
    const std::string log = box.LogText();
    EXPECT_EQ(log.find("Seg #   0 Selected Totals[0] = 60\n"), 0u);
    EXPECT_NE(log.find("Seg #   3 Selected Totals[4] = 24\n"), std::string::npos);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 20);
    s.ResetVars();
    EXPECT_EQ(s.SegCount(), 0);
    EXPECT_EQ(s.VarCount(), 0);
}

TEST(StudyLayout, RowsColumnsAndGaps) {
    struct Case {
        int Width, Height, Sorted, SegCount;
        int Line, Columns, Rows, Gap;
    };
    const Case cases[] = {
        // 580 high: (580 - 134) / 80 = 5 rows; gap ((580 - 134) - 400) / 5 + 4 = 13.
        {640, 580, 0, 41, 23, 5, 5, 13},
        // sorted: (580 - 145) / 91 = 4 rows; gap (435 - 364) / 4 + 15 = 32.
        {640, 580, 1, 41, 23, 5, 4, 32},
        // fewer segments than rows: the gap grows, capped at 50.
        {640, 580, 0, 3, 23, 5, 2, 50},
        {640, 580, 1, 2, 23, 5, 1, 45},
        // segment 0 only, or too low a window: no rows.
        {640, 580, 0, 1, 23, 5, 0, 4},
        {300, 200, 0, 41, 8, 2, 0, 4},
    };
    for (const Case& c : cases) {
        const StudyLayout l = ComputeStudyLayout(c.Width, c.Height, c.Sorted, c.SegCount);
        EXPECT_EQ(l.TextLineHeight, c.Line) << c.Height;
        EXPECT_EQ(l.VisibleColumns, c.Columns) << c.Width;
        EXPECT_EQ(l.VisibleRows, c.Rows) << c.Height << " " << c.SegCount;
        EXPECT_EQ(l.RowGap, c.Gap) << c.Height << " " << c.SegCount;
    }
    const StudyLayout l = ComputeStudyLayout(640, 580, 0, 41);
    // Row 1 starts at 90, and each later row is 76 high plus the gap of 13.
    EXPECT_EQ(l.RowTop(1), 90);
    EXPECT_EQ(l.RowTop(2), 90 + 76 + 13);
    EXPECT_EQ(StudyLayout::ButtonX(0, 640), 64);
    EXPECT_EQ(StudyLayout::ButtonX(3, 640), 4 * 64 + 240);
}

TEST(StudyLayout, LongFileNamesShowTheirEnd) {
    const std::string name85(85, 'a');
    // Names of up to 85 characters are shown whole; longer ones show "....." followed by their
    // last 85 characters.
    EXPECT_EQ(ShownFileName(name85), name85);
    const std::string name86 = "b" + name85;
    EXPECT_EQ(ShownFileName(name86), "....." + name85);
}

}  // namespace
