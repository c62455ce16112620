#include "classlib/mining/ProfileScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <future>
#include <mutex>
#include <random>

#include "classlib/base/CommandTarget.h"
#include "classlib/mining/BdfFile.h"
#include "classlib/mining/FilterSequence.h"
#include "classlib/mining/Profile.h"
#include "tests/mining/MiningFixtures.h"
#include "tests/support/TestSupport.h"

namespace {

// Opens a file written by WriteMiningFile and runs scans on its own profile.
struct Scanned {
    explicit Scanned(const std::string& path) : File(path) {
        EXPECT_EQ(File.Open(), 0);
        P = File.GetProfile();
    }
    int Scan(char mode, Progress* progress = nullptr) { return P->Scan(File, mode, progress); }
    int Rescan(Progress* progress = nullptr) { return P->Rescan(File, progress); }
    BdfFile File;
    Profile* P = nullptr;
};

// Waits for the completion command of a worker.
class WaitingTarget : public CommandTarget {
  public:
    void PostCommand(int command, long) override {
        // Recorded before the handler runs, as a window queues the event before handling it:
        // a scan the handler starts may post its own command before the handler returns.
        std::function<void(int)> hook;
        {
            std::lock_guard lock(Mutex);
            hook = OnCommand;
            Commands.push_back(command);
        }
        if (hook)
            hook(command);
        std::lock_guard lock(Mutex);
        ++Handled;
        Done.notify_all();
    }
    // The count-th command posted, once that many have been handled.
    int Wait(std::size_t count = 1) {
        std::unique_lock lock(Mutex);
        Done.wait(lock, [&] { return Handled >= count; });
        return Commands[count - 1];
    }
    std::size_t Handled = 0;
    std::mutex Mutex;
    std::condition_variable Done;
    std::vector<int> Commands;
    std::function<void(int)> OnCommand;
};

TEST(ProfileScan, LinearRelationHasCorrelationOne) {
    Sandbox box;
    ASSERT_EQ(WriteMiningFile("lin.ydf", {{"x", 'R'}, {"y", 'I'}}, 50,
                              [](int r) {
                                  return std::vector<Value>{{r * 1.0}, {2.0 * r + 1}};
                              }),
              0);
    Scanned s("lin.ydf");
    ASSERT_EQ(s.Scan('B'), 0);
    EXPECT_NEAR(s.P->GetCorrelation(0, 1), 1.0, 1e-12);
    EXPECT_NEAR(s.P->GetCorrelation(1, 0), 1.0, 1e-12);
    EXPECT_NEAR(s.P->GetCorrelation(0, 0), 1.0, 1e-12);
    EXPECT_EQ(s.P->GetCorrelation(0, 2), 0);  // never computed for the Cluster column
    EXPECT_EQ(s.P->GetValidProfile(), 1);
    EXPECT_EQ(s.P->GetLineCount(), 50);
}

// Rounding can leave n*Q - S^2 of a constant column a hair below zero (250 x 0.1: its root is
// NaN) or above it (1000 x 0.1: noise divided by noise). Either way the correlation is 0.
TEST(ProfileScan, ConstantVariableHasCorrelationZeroNeverNaN) {
    Sandbox box;
    struct Case {
        double Constant;
        int Records;
    };
    for (Case c : {Case{0.1, 250}, Case{0.1, 1000}, Case{5, 250}}) {
        ASSERT_EQ(WriteMiningFile("const.ydf", {{"c", 'R'}, {"v", 'R'}}, c.Records,
                                  [&](int r) {
                                      return std::vector<Value>{{c.Constant}, {r % 17 * 1.5}};
                                  }),
                  0);
        Scanned s("const.ydf");
        ASSERT_EQ(s.Scan('B'), 0);
        const ProfileEntry& e = s.P->Entry(0);
        const double term = c.Records * e.SumOfSquares - e.BaseSum * e.BaseSum;
        if (c.Constant == 0.1) {
            EXPECT_NE(term, 0) << "the case should exercise rounding";
        }
        for (int a = 0; a < 2; ++a) {
            EXPECT_EQ(s.P->GetCorrelation(0, a), 0) << c.Constant << " with " << a;
            EXPECT_EQ(s.P->GetCorrelation(a, 0), 0) << a << " with " << c.Constant;
        }
        EXPECT_NEAR(s.P->GetCorrelation(1, 1), 1.0, 1e-12);
        if (c.Constant == 5) {
            EXPECT_EQ(s.P->GetBaseStdDev(0), 0);
        }
    }
}

TEST(ProfileScan, OneToFourStatisticsAndBinEdges) {
    Sandbox box;
    ASSERT_EQ(WriteMiningFile("four.ydf", {{"v", 'I'}}, 4,
                              [](int r) { return std::vector<Value>{{r + 1.0}}; }),
              0);
    Scanned s("four.ydf");
    ASSERT_EQ(s.Scan('B'), 0);
    const ProfileEntry& e = s.P->Entry(0);
    EXPECT_EQ(e.BaseMean, 2.5);
    EXPECT_EQ(e.ErrorSquaredCumulative, 5);
    EXPECT_EQ(e.BaseStdDev, std::sqrt(1.25));
    EXPECT_EQ(e.BaseVariance, std::sqrt(1.25) * std::sqrt(1.25));
    EXPECT_EQ(e.BaseMinInt, 1);
    EXPECT_EQ(e.BaseMaxInt, 4);
    EXPECT_EQ(e.AdjMean, 2.5);
    EXPECT_EQ(e.AdjStdDev, e.BaseStdDev);
    EXPECT_EQ(e.AdjMaxReal, 4.0);
    EXPECT_EQ(e.BinLow, 1.0 - 0.001);
    EXPECT_EQ(e.BinHigh, 4.0 + 0.001);
    EXPECT_NEAR(e.BinEdges[0], 0.999, 1e-15);
    EXPECT_NEAR(e.BinEdges[20], 4.001, 1e-15);
    for (int k = 0; k <= 20; ++k)
        EXPECT_EQ(e.BinEdges[std::size_t(k)], e.BinLow + k * (e.BinHigh - e.BinLow) / 20);
    int total = 0;
    for (int k = 0; k < 20; ++k)
        total += s.P->GetBinValue(0, k);
    EXPECT_EQ(total, 4);
    EXPECT_EQ(s.P->GetBinValue(0, 0), 1);
    EXPECT_EQ(s.P->GetBinValue(0, 19), 1);
}

TEST(ProfileScan, ValueOnAnInnerEdgeCountsInBothBins) {
    Sandbox box;
    // Edges depend only on the extremes: a first scan of 1 and 4 gives them, a second file
    // with the same extremes holds the inner edge 10 itself.
    ASSERT_EQ(WriteMiningFile("ends.ydf", {{"v", 'R'}}, 2,
                              [](int r) { return std::vector<Value>{{r == 0 ? 1.0 : 4.0}}; }),
              0);
    double edge;
    {
        Scanned s("ends.ydf");
        ASSERT_EQ(s.Scan('B'), 0);
        edge = s.P->GetBinEdge(0, 10);
    }
    ASSERT_EQ(WriteMiningFile("edge.ydf", {{"v", 'R'}}, 3,
                              [&](int r) {
                                  return std::vector<Value>{{r == 0 ? 1.0 : r == 1 ? 4.0 : edge}};
                              }),
              0);
    Scanned s("edge.ydf");
    ASSERT_EQ(s.Scan('B'), 0);
    ASSERT_EQ(s.P->GetBinEdge(0, 10), edge);
    EXPECT_EQ(s.P->GetBinValue(0, 9), 1);
    EXPECT_EQ(s.P->GetBinValue(0, 10), 1);
    EXPECT_EQ(s.P->GetBinValue(0, 0), 1);
    EXPECT_EQ(s.P->GetBinValue(0, 19), 1);
}

// An infinite extreme leaves a NaN first edge and infinite others: the bins are then found by
// testing every one, and nothing crashes or counts outside the rule.
TEST(ProfileScan, InfiniteExtremeKeepsTheBinRule) {
    Sandbox box;
    const double values[] = {1, 2, HUGE_VAL};
    ASSERT_EQ(WriteMiningFile("inf.ydf", {{"v", 'R'}}, 3,
                              [&](int r) { return std::vector<Value>{{values[r]}}; }),
              0);
    Scanned s("inf.ydf");
    ASSERT_EQ(s.Scan('B'), 0);
    const ProfileEntry& e = s.P->Entry(0);
    ASSERT_TRUE(std::isnan(e.BinEdges[0]));
    for (std::size_t k = 0; k < 20; ++k) {
        int expected = 0;
        for (double v : values)
            expected += e.BinEdges[k] <= v && v <= e.BinEdges[k + 1];
        EXPECT_EQ(e.BinCounts[k], expected) << k;
    }
    EXPECT_EQ(e.BinCounts[19], 1);  // infinity lies on the edges of bins 1 to 19
}

// The histogram's rule over every kind of edges a scan can make: each edge, its neighbours one
// ulp away, the points between and beyond, the infinities, NaN and both zeros, and a spread of
// values over the range, each counted as the rule says (a value on an inner edge in both bins).
TEST(ProfileScan, BinCountsFollowTheRuleOnEveryEdge) {
    constexpr double inf = HUGE_VAL;
    const double nan = std::nan("");
    struct Range {
        double Low, High;
    };
    const Range ranges[] = {{-0.001, 32767.001},
                            {0.029, 10000.0},
                            {-5e-324, 5e-324},
                            {-7.25, -7.25},
                            {1e20, 1e20},
                            {-1e300, 1e300},
                            {-0.001, 0.001},
                            {1 - 1e-15, 1 + 1e-15},
                            {nan, 4},
                            {-inf, 3},
                            {2, inf},
                            {5, 1}};
    std::mt19937 random(7);
    for (const Range& range : ranges) {
        double edges[21];
        for (int k = 0; k <= 20; ++k)
            edges[k] = range.Low + k * (range.High - range.Low) / 20;
        std::vector<double> values = {inf, -inf, nan, 0.0, -0.0, range.Low, range.High};
        for (int k = 0; k <= 20; ++k) {
            values.push_back(edges[k]);
            values.push_back(std::nextafter(edges[k], -inf));
            values.push_back(std::nextafter(edges[k], inf));
            if (k < 20)
                values.push_back(edges[k] / 2 + edges[k + 1] / 2);
        }
        std::uniform_real_distribution<double> spread(0, 1);
        for (int n = 0; n < 2000; ++n)
            values.push_back(range.Low + spread(random) * (range.High - range.Low));
        std::int32_t counts[20] = {};
        ProfileScan::CountInBins(edges, values, counts);
        for (int k = 0; k < 20; ++k) {
            int expected = 0;
            for (double v : values)
                expected += edges[k] <= v && v <= edges[k + 1];
            EXPECT_EQ(counts[k], expected) << range.Low << ".." << range.High << " bin " << k;
        }
    }
}

TEST(ProfileScan, SixtyDistinctTextsKeepFiftyCategories) {
    Sandbox box;
    ASSERT_EQ(WriteMiningFile("cats.ydf", {{"s", 'C', 6}}, 61,
                              [](int r) {
                                  return std::vector<Value>{{0, "v" + std::to_string(r % 60)}};
                              }),
              0);
    Scanned s("cats.ydf");
    ASSERT_EQ(s.Scan('B'), 0);
    EXPECT_EQ(s.P->GetCategoryCount(0), 50);
    EXPECT_EQ(s.P->GetBaseCount(0), 61);
    int counted = 0;
    for (const CategoryNode& c : s.P->Entry(0).Categories)
        counted += c.Count;
    EXPECT_EQ(counted, 50);  // v50..v59 and the second v0 are in no category
    EXPECT_EQ(s.P->GetCategoryText(0, 0), "v0");
    EXPECT_EQ(s.P->GetCategoryText(0, 49), "v49");
    EXPECT_EQ(s.P->GetCategoryText(0, 50), std::nullopt);
    // The list runs newest first.
    EXPECT_EQ(s.P->Entry(0).Categories.back().Text, "v49");
}

// Texts of every length up to their field's width (a full field has no terminator), more than
// the list takes, in a random order: the list, its order and its counts are those of counting
// the texts one at a time, the list closed to every text once full.
TEST(ProfileScan, ShortTextsCountAsTheirCategories) {
    Sandbox box;
    std::vector<std::string> words = {"",      "a",      "ab",      "abc",      "abcd",
                                      "abcde", "abcdef", "abcdefg", "abcdefgh", "b",
                                      "ba",    "bab",    "zzzzzzzz"};
    for (int n = 0; n < 50; ++n)
        words.push_back("w" + std::to_string(n * 7919 % 1000));
    std::mt19937 random(5);
    constexpr int Records = 4000;
    std::vector<std::string> wide(Records), narrow(Records);
    for (int r = 0; r < Records; ++r) {
        // The first 200 records hold the first 13 words only, so that the list fills slowly.
        wide[std::size_t(r)] = words[random() % (r < 200 ? 13 : words.size())];
        narrow[std::size_t(r)] = std::string("xyz").substr(0, random() % 4);
    }
    ASSERT_EQ(WriteMiningFile("short.ydf", {{"w", 'C', 8}, {"v", 'R'}, {"n", 'C', 3}}, Records,
                              [&](int r) {
                                  return std::vector<Value>{{0, wide[std::size_t(r)]},
                                                            {r * 0.5},
                                                            {0, narrow[std::size_t(r)]}};
                              }),
              0);
    {
        // The writer keeps a terminator: a text as wide as its field is put in by hand.
        BdfFile file("short.ydf");
        ASSERT_EQ(file.Open(), 0);
        const auto fields = file.GetFields();
        const int length = file.GetRecordLength();
        std::fstream bytes("short.ydf", std::ios::in | std::ios::out | std::ios::binary);
        for (int r = 0; r < Records; ++r) {
            for (auto [index, texts] : {std::pair{0, &wide}, std::pair{2, &narrow}}) {
                std::string field = (*texts)[std::size_t(r)];
                field.resize(std::size_t(fields[std::size_t(index)].Width), '\0');
                bytes.seekp(BDF_HEADER_SIZE + std::streamoff(r) * length +
                            fields[std::size_t(index)].StartCol);
                bytes.write(field.data(), std::streamsize(field.size()));
            }
        }
        ASSERT_TRUE(bytes.good());
    }
    Scanned s("short.ydf");
    ASSERT_EQ(s.Scan('B'), 0);
    for (auto [index, texts] : {std::pair{0, &wide}, std::pair{2, &narrow}}) {
        std::vector<std::pair<std::string, int>> expected;
        for (const std::string& text : *texts) {
            if (expected.size() >= 50)
                continue;
            auto known = std::find_if(expected.begin(), expected.end(),
                                      [&](const auto& c) { return c.first == text; });
            if (known != expected.end())
                ++known->second;
            else
                expected.emplace_back(text, 1);
        }
        std::vector<std::pair<std::string, int>> listed;
        for (const CategoryNode& c : s.P->Entry(index).Categories)
            listed.emplace_back(c.Text, c.Count);
        EXPECT_EQ(listed, expected) << index;
        EXPECT_EQ(s.P->GetBaseCount(index), Records);
    }
}

// x: 1..5, n: 10..50 with record 2 invalid (its default action substitutes the base mean,
// 30, the same number), s: a a b b c. The filter "x above 3.5 deletes" leaves records 0..2.
std::vector<Value> CountRow(int r) {
    const char* texts[] = {"a", "a", "b", "b", "c"};
    return {{r + 1.0}, {(r + 1) * 10.0, "", r == 2 ? 'I' : 'G'}, {0, texts[r]}};
}

struct CountCase {
    const char* Steps;  // B base scan, A adjusted scan, R rescan
    int Count;          // count of x in the last scan (base count after B, adjusted after A)
    std::array<int, 3> Categories;  // a, b, c
    double Squares;                 // x squared, summed
    double CrossXN;                 // x times n, summed
    int Invalid;                    // invalid values of n the last base scan counted
};

// Every scan counts from 0: the figures are those of the last scan's records, however many
// scans ran before it. A base scan's cross-products leave out the invalid n (3 x 30); an
// adjusted scan reads it as its substitute, the good values' mean (30).
TEST(ProfileScan, EveryScanCountsFromZero) {
    const CountCase cases[] = {
        {"B", 5, {2, 2, 1}, 55, 460, 1},
        {"BA", 5, {2, 2, 1}, 55, 550, 1},
        {"BAA", 5, {2, 2, 1}, 55, 550, 1},
        {"BRA", 3, {2, 1, 0}, 14, 140, 1},
        {"BRAA", 3, {2, 1, 0}, 14, 140, 1},
        {"BRARA", 3, {2, 1, 0}, 14, 140, 1},
        {"BB", 5, {2, 2, 1}, 55, 460, 1},
        // The rescan left n's substitute switch on: a base scan reads it as GetInt does, with
        // no status, so it is not counted invalid again, nor good.
        {"BRAB", 5, {2, 2, 1}, 55, 460, 0},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.Steps);
        Sandbox box;
        ASSERT_EQ(
            WriteMiningFile("count.ydf", {{"x", 'R'}, {"n", 'I'}, {"s", 'C', 4}}, 5, CountRow), 0);
        Scanned s("count.ydf");
        s.P->SetFilterAboveSwitch(0, 1);
        s.P->SetFilterAbove(0, 3.5);
        s.P->SetFilterAction(0, 'D');
        for (const char* step = c.Steps; *step; ++step)
            ASSERT_EQ(*step == 'R' ? s.Rescan() : s.Scan(*step), 0);
        const bool base = c.Steps[std::strlen(c.Steps) - 1] == 'B';
        const ProfileEntry& x = s.P->Entry(0);
        EXPECT_EQ(base ? x.BaseCount : x.AdjCount, c.Count);
        EXPECT_EQ(base ? s.P->GetBaseCount(2) : s.P->GetAdjCount(2), c.Count);
        EXPECT_EQ(x.SumOfSquares, c.Squares);
        EXPECT_EQ(x.CrossProducts[1], c.CrossXN);
        EXPECT_EQ(s.P->Entry(1).CrossProducts[0], c.CrossXN);
        // The nodes stay, with their numbers and texts, also when a count drops to 0.
        ASSERT_EQ(s.P->GetCategoryCount(2), 3);
        const std::string texts[] = {"a", "b", "c"};
        for (int k = 0; k < 3; ++k) {
            const CategoryNode& node = s.P->Entry(2).Categories[std::size_t(k)];
            EXPECT_EQ(node.Number, k);
            EXPECT_EQ(node.Text, texts[k]);
            EXPECT_EQ(node.Count, c.Categories[std::size_t(k)]) << texts[k];
        }
        // The base figures of a base scan do not add up over repeated base scans either.
        EXPECT_EQ(s.P->GetBaseCount(0), 5);
        EXPECT_EQ(s.P->Entry(0).BaseSum, 15);
        EXPECT_EQ(s.P->GetInvalidCount(1), c.Invalid);
        EXPECT_EQ(s.P->GetMissingCount(1), 0);
    }
}

// x: 1, 2, 3, missing (stored 0), 10; n: integers with record 1 invalid.
std::vector<Value> FilterRow(int r) {
    const double x[] = {1, 2, 3, 0, 10};
    return {{x[r], "", r == 3 ? 'M' : 'G'}, {double(r * 10), "", r == 1 ? 'I' : 'G'}};
}

TEST(ProfileScan, MissingValueSubstitutedThenDeletedThenUndeleted) {
    Sandbox box;
    ASSERT_EQ(WriteMiningFile("flt.ydf", {{"x", 'R'}, {"n", 'I'}}, 5, FilterRow), 0);
    Scanned s("flt.ydf");
    ASSERT_EQ(s.Scan('B'), 0);
    EXPECT_EQ(s.P->GetMissingCount(0), 1);
    EXPECT_EQ(s.P->GetInvalidCount(1), 1);
    // Every base figure takes good values only: the missing x and the invalid n count nowhere.
    EXPECT_EQ(s.P->GetBaseCount(0), 4);
    EXPECT_EQ(s.P->GetBaseMean(0), 16.0 / 4);
    EXPECT_EQ(s.P->GetBaseMinReal(0), 1.0);
    EXPECT_EQ(s.P->GetBaseCount(1), 4);
    EXPECT_EQ(s.P->GetBaseMean(1), 90.0 / 4);
    const double mean = 16.0 / 4;
    const double esc = (1 - mean) * (1 - mean) + (2 - mean) * (2 - mean) + (3 - mean) * (3 - mean) +
                       (10 - mean) * (10 - mean);
    EXPECT_EQ(s.P->Entry(0).ErrorSquaredCumulative, esc);

    // Default action 'M': the missing x gets its substitute switch, the invalid n too.
    s.P->SetFilterAction(1, 'M');
    ASSERT_EQ(s.Rescan(), 0);
    EXPECT_EQ(s.P->GetDeletedCount(), 0);
    EXPECT_EQ(s.P->GetLinesSubstituted(0), 1);
    EXPECT_EQ(s.P->GetLinesSubstituted(1), 1);
    ASSERT_EQ(s.Scan('A'), 0);
    EXPECT_EQ(s.P->GetAdjCount(0), 5);
    EXPECT_EQ(s.P->GetAdjMean(0), (1 + 2 + 3 + mean + 10) / 5);
    // The substituted real reads as the base mean with status 'M': no deviation, no bin.
    EXPECT_EQ(s.P->Entry(0).ErrorSquaredCumulative, esc);
    // The substituted integer reads as the truncated base mean (22) and keeps a blank status,
    // so pass 2 leaves it out.
    EXPECT_EQ(s.P->GetAdjMean(1), (0 + 22 + 20 + 30 + 40) / 5.0);
    const double nMean = s.P->GetBaseMean(1);
    EXPECT_EQ(s.P->Entry(1).ErrorSquaredCumulative,
              (0 - nMean) * (0 - nMean) + (20 - nMean) * (20 - nMean) +
                  (30 - nMean) * (30 - nMean) + (40 - nMean) * (40 - nMean));

    // Action 'D': the record is deleted and the adjusted scan skips it.
    s.P->SetFilterAction(0, 'D');
    ASSERT_EQ(s.Rescan(), 0);
    EXPECT_EQ(s.P->GetDeletedCount(), 1);
    ASSERT_EQ(s.Scan('A'), 0);
    EXPECT_EQ(s.P->GetAdjCount(0), 4);
    EXPECT_EQ(s.P->GetAdjMean(0), 4.0);
    EXPECT_EQ(s.P->GetAdjMinReal(0), 1.0);
    EXPECT_EQ(s.P->GetAdjMaxReal(0), 10.0);

    // Back to 'M': the next rescan undeletes the record and sets the switch instead.
    s.P->SetFilterAction(0, 'M');
    ASSERT_EQ(s.Rescan(), 0);
    EXPECT_EQ(s.P->GetDeletedCount(), 0);
    ASSERT_EQ(s.File.Rewind(), 0);
    for (int r = 0; r < 5; ++r) {
        ASSERT_GT(s.File.ReadNextLine(0), 0);
        EXPECT_EQ(s.File.GetLineStatus(), ' ');
        EXPECT_EQ(s.File.GetSubstituteSwitch(0), r == 3 ? 'M' : ' ');
    }
}

TEST(ProfileScan, RangeFiltersCountOncePerRecordAndLiftWhenSwitchedOff) {
    Sandbox box;
    ASSERT_EQ(WriteMiningFile("rng.ydf", {{"x", 'R'}, {"n", 'I'}}, 5, FilterRow), 0);
    Scanned s("rng.ydf");
    ASSERT_EQ(s.Scan('B'), 0);
    s.P->SetFilterAction(0, 'D');
    s.P->SetFilterBelowSwitch(0, 1);
    s.P->SetFilterBelow(0, 2);  // 1 and the missing 0 are below
    s.P->SetFilterAboveSwitch(0, 1);
    s.P->SetFilterAbove(0, 5);  // 10 is above
    ASSERT_EQ(s.Rescan(), 0);
    EXPECT_EQ(s.P->GetDeletedCount(), 3);
    // The missing record counts once for being missing and once for its range.
    EXPECT_EQ(s.P->GetLinesSubstituted(0), 4);
    ASSERT_EQ(s.Scan('A'), 0);
    EXPECT_EQ(s.P->GetAdjCount(0), 2);
    EXPECT_EQ(s.P->GetAdjMean(0), 2.5);

    s.P->SetFilterBelowSwitch(0, 0);
    s.P->SetFilterAboveSwitch(0, 0);
    ASSERT_EQ(s.Rescan(), 0);
    EXPECT_EQ(s.P->GetDeletedCount(), 1);  // only the missing value's record
}

// A variable whose every record the filters deleted has no adjusted figure to show: every one
// of them is 0, the extremes included (not the base range left standing).
TEST(ProfileScan, AdjustedScanOfAVariableWithEveryRecordDeleted) {
    for (const int type : {'R', 'I'}) {
        SCOPED_TRACE(char(type));
        Sandbox box;
        ASSERT_EQ(WriteMiningFile("all.ydf", {{"x", type}, {"s", 'C', 3}}, 4,
                                  [](int r) {
                                      return std::vector<Value>{{r + 2.0}, {0, "t"}};
                                  }),
                  0);
        Scanned s("all.ydf");
        ASSERT_EQ(s.Scan('B'), 0);
        ASSERT_EQ(s.P->GetAdjMaxReal(0), 5);  // the base scan's copy
        s.P->SetFilterAction(0, 'D');
        s.P->SetFilterAboveSwitch(0, 1);
        s.P->SetFilterAbove(0, -1);
        ASSERT_EQ(s.Rescan(), 0);
        EXPECT_EQ(s.P->GetDeletedCount(), 4);
        ASSERT_EQ(s.Scan('A'), 0);
        const ProfileEntry& e = s.P->Entry(0);
        EXPECT_EQ(e.AdjCount, 0);
        for (double figure : {e.AdjSum, e.AdjMean, e.AdjStdDev, e.AdjVariance, e.AdjMinReal,
                              e.AdjMaxReal, double(e.AdjMinInt), double(e.AdjMaxInt)})
            EXPECT_EQ(figure, 0);
        EXPECT_EQ(s.P->GetAdjCount(1), 0);
        EXPECT_EQ(s.P->Entry(1).Categories.at(0).Count, 0);
        // The base figures stay.
        EXPECT_EQ(s.P->GetBaseMaxReal(0), 5);
        EXPECT_EQ(s.P->GetBaseMean(0), 3.5);
        EXPECT_NE(
            box.LogText().find("Profile::DoPass2() - Type A variable 0 has zero observations\n"),
            std::string::npos);
    }
}

// A range filter on a character variable (a damaged or foreign profile) would end the process
// in the rescan: it is refused first, and neither the records nor the figures change.
// The filter sequence's second scan is the adjusted one: the base figures stay those of every
// good value, the adjusted ones cover only the records the filters kept.
TEST(ProfileScan, TheFilterSequenceRecomputesOnlyTheAdjustedFigures) {
    Sandbox box;
    ASSERT_EQ(WriteMiningFile("seq.ydf", {{"x", 'R'}, {"n", 'I'}}, 5, FilterRow), 0);
    Scanned s("seq.ydf");
    ASSERT_EQ(s.Scan('B'), 0);
    s.P->SetFilterAction(0, 'D');
    s.P->SetFilterAboveSwitch(0, 1);
    s.P->SetFilterAbove(0, 5);  // 10 is above; the missing record goes too
    ASSERT_EQ(FilterSequence::Run(s.File, nullptr), FilterSequence::Result::Done);
    EXPECT_EQ(s.P->GetBaseCount(0), 4);
    EXPECT_EQ(s.P->GetBaseMean(0), 16.0 / 4);
    EXPECT_EQ(s.P->GetBaseMaxReal(0), 10.0);
    EXPECT_EQ(s.P->GetAdjCount(0), 3);
    EXPECT_EQ(s.P->GetAdjMean(0), 2.0);
    EXPECT_EQ(s.P->GetAdjMaxReal(0), 3.0);
}

TEST(ProfileScan, RangeFilterOnTextIsRefusedBeforeTheRescan) {
    struct Limit {
        int Below, Above;
    };
    for (const Limit limit : {Limit{1, 0}, Limit{0, 1}, Limit{1, 1}}) {
        SCOPED_TRACE(testing::Message() << limit.Below << limit.Above);
        Sandbox box;
        ASSERT_EQ(
            WriteMiningFile("text.ydf", {{"x", 'R'}, {"s", 'C', 3}}, 3,
                            [](int r) {
                                return std::vector<Value>{{r * 1.0, "", r ? 'G' : 'M'}, {0, "t"}};
                            }),
            0);
        Scanned s("text.ydf");
        ASSERT_EQ(s.Scan('B'), 0);
        ASSERT_EQ(s.Scan('A'), 0);
        s.P->SetFilterAction(0, 'D');  // the missing value would delete record 0
        s.P->SetFilterBelowSwitch(1, limit.Below);
        s.P->SetFilterAboveSwitch(1, limit.Above);
        const std::vector<std::uint8_t> before = ReadFileBytes("text.ydf");
        EXPECT_EQ(s.Rescan(), -1);
        EXPECT_EQ(ReadFileBytes("text.ydf"), before);
        EXPECT_EQ(s.P->GetAdjCount(0), 3);
        EXPECT_EQ(s.P->GetLinesSubstituted(0), 0);
        EXPECT_NE(box.LogText().find(
                      "Profile::Rescan() - Range filter on variable 1, which is not numeric\n"),
                  std::string::npos);
        EXPECT_EQ(FilterSequence::Run(s.File, nullptr), FilterSequence::Result::LimitOnText);
        EXPECT_EQ(ReadFileBytes("text.ydf"), before);
    }
}

TEST(ProfileScan, ProgressShowsEveryHundredthRecord) {
    Sandbox box;
    ASSERT_EQ(WriteMiningFile("p.ydf", {{"x", 'R'}}, 250,
                              [](int r) { return std::vector<Value>{{r * 1.0}}; }),
              0);
    Scanned s("p.ydf");
    RecordingProgress progress;
    ASSERT_EQ(s.Scan('B', &progress), 0);
    using E = std::pair<std::string, std::string>;
    EXPECT_EQ(progress.Events, (std::vector<E>{{"title", "Scanning: Pass 1 of 2"},
                                               {"label", "Lines Processed"},
                                               {"text", "100"},
                                               {"text", "200"},
                                               {"title", "Scanning: Pass 2 of 2"},
                                               {"label", "Lines Processed"},
                                               {"text", "100"},
                                               {"text", "200"}}));
    RecordingProgress rescan;
    ASSERT_EQ(s.Rescan(&rescan), 0);
    EXPECT_EQ(rescan.Events, (std::vector<E>{{"title", "Filtering Variables"},
                                             {"label", "Lines Processed"},
                                             {"text", "100"},
                                             {"text", "200"}}));
}

TEST(ProfileScan, CancelInEachPass) {
    Sandbox box;
    ASSERT_EQ(WriteMiningFile("c.ydf", {{"x", 'R'}}, 250,
                              [](int r) { return std::vector<Value>{{r * 1.0}}; }),
              0);
    {
        Scanned s("c.ydf");
        RecordingProgress progress;
        progress.CancelAfter = 3;  // the first count of pass 1
        EXPECT_EQ(s.Scan('B', &progress), -1);
        EXPECT_EQ(s.P->GetValidProfile(), 0);
        EXPECT_EQ(s.P->GetLineCount(), 100);
        EXPECT_EQ(progress.Events.size(), 3u);
        std::string log = box.LogText();
        EXPECT_NE(log.find("Profile::DoPass1() - Failure updating ProgressPtr\nSKIPPING PASS 2\n"),
                  std::string::npos);
    }
    {
        Scanned s("c.ydf");
        RecordingProgress progress;
        progress.CancelAfter = 7;  // the first count of pass 2
        EXPECT_EQ(s.Scan('B', &progress), -1);
        EXPECT_EQ(s.P->GetValidProfile(), 0);
        EXPECT_EQ(progress.Events.back(), std::make_pair(std::string("text"), std::string("100")));
    }
    {
        Scanned s("c.ydf");
        ASSERT_EQ(s.Scan('B'), 0);
        s.P->SetFilterAction(0, 'D');
        s.P->SetFilterAboveSwitch(0, 1);
        s.P->SetFilterAbove(0, -1);  // every record
        RecordingProgress progress;
        progress.CancelAfter = 4;  // the count of record 200
        EXPECT_EQ(s.Rescan(&progress), -1);
        EXPECT_NE(box.LogText().find("FUNNY EXIT\n"), std::string::npos);
        // Records already processed keep their marks.
        ASSERT_EQ(s.File.Rewind(), 0);
        int deleted = 0;
        while (s.File.ReadNextLine(0) > 0)
            deleted += s.File.GetLineStatus() == 'D';
        EXPECT_EQ(deleted, 199);
    }
}

// Holds the worker in its first progress update until released.
class GateProgress : public RecordingProgress {
  public:
    int SetTitle(const std::string& text) override {
        if (!Entered) {
            Entered = true;
            Started.set_value();
            Release.get_future().wait();
        }
        return RecordingProgress::SetTitle(text);
    }
    bool Entered = false;
    std::promise<void> Started;
    std::promise<void> Release;
};

TEST(ProfileScan, BusyRefusesASecondScanAndClearsBeforeTheCommand) {
    Sandbox box;
    ASSERT_EQ(WriteMiningFile("busy.ydf", {{"x", 'R'}}, 10,
                              [](int r) { return std::vector<Value>{{r * 1.0}}; }),
              0);
    Scanned s("busy.ydf");
    GateProgress gate;
    SetCurrentProgress(&gate);
    WaitingTarget target;
    bool busyAtCommand = true;
    target.OnCommand = [&](int) { busyAtCommand = s.P->IsBusy(); };
    ASSERT_EQ(s.P->BuildProfile(&target, 1024, 'B'), 0);
    gate.Started.get_future().wait();
    EXPECT_TRUE(s.P->IsBusy());
    EXPECT_EQ(s.P->BuildProfile(&target, 1024, 'A'), -1);
    EXPECT_EQ(s.P->DoRescan(&target, 1026, &s.File), -1);
    gate.Release.set_value();
    EXPECT_EQ(target.Wait(), 1024);
    EXPECT_FALSE(busyAtCommand);
    s.P->WaitForScan();
    SetCurrentProgress(nullptr);
    EXPECT_EQ(s.P->GetValidProfile(), 1);
    std::string log = box.LogText();
    EXPECT_NE(log.find("Profile::BuildProfile() - Busy is TRUE, returning.\n"), std::string::npos);
    EXPECT_NE(log.find("Profile::DoRescan() - Busy is TRUE, returning.\n"), std::string::npos);
}

TEST(ProfileScan, WorkersPostSuccessAndFailureCommands) {
    Sandbox box;
    ASSERT_EQ(WriteMiningFile("cmd.ydf", {{"x", 'R'}}, 150,
                              [](int r) { return std::vector<Value>{{r * 1.0}}; }),
              0);
    Scanned s("cmd.ydf");
    WaitingTarget target;
    // The explorer's chain: the rescan's success starts the adjusted scan from the handler.
    target.OnCommand = [&](int command) {
        if (command == 1026) {
            EXPECT_EQ(s.P->BuildProfile(&target, 1024, 'A'), 0);
        }
    };
    ASSERT_EQ(s.P->BuildProfile(&target, 1024, 'B'), 0);
    EXPECT_EQ(target.Wait(1), 1024);
    ASSERT_EQ(s.P->DoRescan(&target, 1026, &s.File), 0);
    EXPECT_EQ(target.Wait(2), 1026);
    EXPECT_EQ(target.Wait(3), 1024);
    s.P->WaitForScan();
    EXPECT_EQ(s.P->GetAdjCount(0), 150);  // the chained adjusted scan ran
    EXPECT_NE(box.LogText().find("Profile::DoRescan() - Busy is FALSE, continueing\n"),
              std::string::npos);

    RecordingProgress cancel;
    cancel.CancelAfter = 3;
    SetCurrentProgress(&cancel);
    ASSERT_EQ(s.P->BuildProfile(&target, 1024, 'B'), 0);
    EXPECT_EQ(target.Wait(4), 1025);
    s.P->WaitForScan();
    SetCurrentProgress(nullptr);

    Profile unbound;
    unbound.CreateEntries(1);
    ASSERT_EQ(unbound.DoRescan(&target, 1026, nullptr), 0);
    EXPECT_EQ(target.Wait(5), 1027);
    unbound.WaitForScan();
    EXPECT_NE(box.LogText().find("Profile::Rescan() - entered with null RescanFile\n"),
              std::string::npos);
}

// The scan against a plain re-computation of the same sums in record order: every figure
// must agree bit for bit, over a mix of types, statuses and substitute switches. A base scan's
// figures are those of the good values.
TEST(ProfileScan, MatchesANaiveComputation) {
    Sandbox box;
    // Seven numeric variables: an odd count, so the matrix has its padding column.
    const std::vector<Column> columns = {{"a", 'R'}, {"b", 'I'}, {"s", 'C', 5}, {"c", 'R'},
                                         {"d", 'R'}, {"e", 'I'}, {"f", 'R'},    {"g", 'I'}};
    constexpr int Records = 3000;
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> uniform(-50, 50);
    std::vector<std::vector<Value>> rows(Records);
    const char statuses[] = {'G', 'G', 'G', 'G', 'G', 'G', 'M', 'I'};
    for (auto& row : rows) {
        for (const Column& c : columns) {
            Value v;
            v.Status = statuses[random() % 8];
            if (c.Type == 'C')
                v.Text = std::string(1, char('a' + random() % 5));
            else
                v.Number = c.Type == 'I' ? double(int(uniform(random))) : uniform(random);
            row.push_back(v);
        }
        row[3].Number = std::floor(row[3].Number);  // values on bin edges are likelier
    }
    ASSERT_EQ(WriteMiningFile("naive.ydf", columns, Records, [&](int r) { return rows[r]; }), 0);
    Scanned s("naive.ydf");
    ASSERT_EQ(s.Scan('B'), 0);

    const int n = int(columns.size());
    std::vector<int> numeric;
    for (int i = 0; i < n; ++i)
        if (columns[i].Type != 'C')
            numeric.push_back(i);
    const auto good = [](const Value& v) { return v.Status == 'G' ? v.Number : 0.0; };
    for (int i : numeric) {
        double sum = 0, squares = 0, esc = 0;
        int count = 0;
        double low = 1e300, high = -1e300;
        std::vector<double> cross(std::size_t(n + 1), 0.0);
        for (const auto& row : rows) {
            sum += good(row[i]);
            squares += good(row[i]) * good(row[i]);
            for (int k : numeric)
                cross[std::size_t(k)] += good(row[i]) * good(row[k]);
            if (row[i].Status == 'G') {
                ++count;
                low = std::min(low, row[i].Number);
                high = std::max(high, row[i].Number);
            }
        }
        const ProfileEntry& e = s.P->Entry(i);
        ASSERT_EQ(e.BaseCount, count) << i;
        ASSERT_EQ(e.BaseMinReal, low) << i;
        ASSERT_EQ(e.BaseMaxReal, high) << i;
        ASSERT_EQ(e.BaseSum, sum) << i;
        ASSERT_EQ(e.SumOfSquares, squares) << i;
        for (int k : numeric)
            ASSERT_EQ(e.CrossProducts[std::size_t(k)], cross[std::size_t(k)]);
        const double mean = sum / count;
        std::array<int, 20> bins{};
        for (const auto& row : rows) {
            if (row[i].Status != 'G')
                continue;
            const double v = row[i].Number;
            esc += (v - mean) * (v - mean);
            for (std::size_t k = 0; k < 20; ++k)
                if (e.BinEdges[k] <= v && v <= e.BinEdges[k + 1])
                    ++bins[k];
        }
        EXPECT_EQ(e.ErrorSquaredCumulative, esc) << i;
        EXPECT_EQ(e.BinCounts, bins) << i;
        EXPECT_EQ(e.BaseStdDev, std::sqrt(esc / count));
    }

    // An adjusted scan after substitutions: sums, squares and cross-products start again at 0
    // (whatever the entries held, here an asymmetric product), with substituted values read as
    // the base mean (truncated for integers).
    ASSERT_EQ(s.Rescan(), 0);
    s.P->Entry(numeric[1]).CrossProducts[std::size_t(numeric[0])] += 0.125;
    ASSERT_EQ(s.Scan('A'), 0);
    auto read = [&](int k, const Value& v) {
        if (v.Status == 'G')
            return v.Number;
        const double mean = s.P->GetBaseMean(k);
        return columns[std::size_t(k)].Type == 'I' ? double(std::int32_t(mean)) : mean;
    };
    for (int i : numeric) {
        double adjSum = 0, squares = 0;
        std::vector<double> cross(std::size_t(n + 1), 0.0);
        for (const auto& row : rows) {
            adjSum += read(i, row[i]);
            squares += read(i, row[i]) * read(i, row[i]);
            for (int k : numeric)
                cross[std::size_t(k)] += read(i, row[i]) * read(k, row[k]);
        }
        EXPECT_EQ(s.P->Entry(i).AdjSum, adjSum) << i;
        EXPECT_EQ(s.P->Entry(i).SumOfSquares, squares) << i;
        for (int k : numeric)
            EXPECT_EQ(s.P->Entry(i).CrossProducts[std::size_t(k)], cross[std::size_t(k)])
                << i << "," << k;
    }
}

// Records over several blocks with every status, substitute switches after a rescan, deleted
// records and categories: the scan on one thread and on two writes the same profile block,
// base and adjusted. A cancel in the middle of a block keeps exactly the records before the one
// it came on.
TEST(ProfileScan, OneAndTwoThreadsWriteTheSameProfile) {
    const std::vector<Column> columns = {
        {"a", 'R'}, {"b", 'I'}, {"s", 'C', 6}, {"c", 'R'}, {"d", 'I'}};
    constexpr int Records = 5000;
    std::mt19937 random(99);
    std::vector<std::vector<Value>> rows(Records);
    const char statuses[] = {'G', 'G', 'G', 'G', 'G', 'G', 'M', 'I'};
    for (auto& row : rows) {
        for (const Column& c : columns) {
            const char status = statuses[random() % 8];
            const double number = int(random() % 2000) - 1000;
            row.push_back(
                {c.Type == 'R' ? number / 8 : number, "t" + std::to_string(random() % 9), status});
        }
    }
    auto write = [&](const std::string& path) {
        return WriteMiningFile(path, columns, Records, [&](int r) { return rows[std::size_t(r)]; });
    };
    auto block = [](const Profile& p) {
        ByteWriter w;
        p.WriteBinary(w);
        return w.Buffer();
    };
    Sandbox box;
    std::string base[2], adjusted[2];
    for (int threads : {1, 2}) {
        SCOPED_TRACE(threads);
        const std::string path = "t" + std::to_string(threads) + ".ydf";
        ASSERT_EQ(write(path), 0);
        Scanned s(path);
        ASSERT_EQ(ProfileScan(*s.P, s.File, 'B', nullptr, threads).CreateProfile(), 0);
        base[threads - 1] = block(*s.P);
        s.P->SetFilterAction(0, 'M');
        s.P->SetFilterBelowSwitch(0, 1);
        s.P->SetFilterBelow(0, -60);
        s.P->SetFilterAction(4, 'D');
        s.P->SetFilterAboveSwitch(4, 1);
        s.P->SetFilterAbove(4, 700);
        ASSERT_EQ(s.Rescan(), 0);
        ASSERT_GT(s.P->GetDeletedCount(), 0);
        ASSERT_EQ(ProfileScan(*s.P, s.File, 'A', nullptr, threads).CreateProfile(), 0);
        adjusted[threads - 1] = block(*s.P);

        ASSERT_EQ(write(path), 0);
        Scanned c(path);
        RecordingProgress progress;
        progress.CancelAfter = 2 + 21;  // the count of record 2100, in the second block
        ASSERT_EQ(ProfileScan(*c.P, c.File, 'B', &progress, threads).CreateProfile(), -1);
        EXPECT_EQ(c.P->GetLineCount(), 2100);
        double sum = 0;
        int missing = 0;
        int goods = 0;
        int texts = 0;
        for (int r = 0; r < 2099; ++r) {
            const Value& v = rows[std::size_t(r)][1];
            sum += v.Status == 'G' ? v.Number : 0.0;
            missing += v.Status == 'M';
            goods += v.Status == 'G';
            texts += rows[std::size_t(r)][2].Status != 'M';
        }
        EXPECT_EQ(c.P->GetBaseCount(1), goods);
        EXPECT_EQ(c.P->Entry(1).BaseSum, sum);
        EXPECT_EQ(c.P->GetMissingCount(1), missing);
        // A missing text is counted missing, in no category.
        EXPECT_EQ(c.P->GetBaseCount(2), texts);
        EXPECT_EQ(c.P->GetMissingCount(2), 2099 - texts);
        int counted = 0;
        for (const CategoryNode& node : c.P->Entry(2).Categories)
            counted += node.Count;
        EXPECT_EQ(counted, texts);
    }
    EXPECT_TRUE(base[0] == base[1]);
    EXPECT_TRUE(adjusted[0] == adjusted[1]);
}

TEST(ProfileDeathTest, CategoryTextOf300CharactersEndsTheProcess) {
    Sandbox box;
    Profile p;
    p.CreateEntries(2);
    EXPECT_EQ(p.AddCategorical(0, std::string(299, 'a')), 0);
    EXPECT_EXIT(p.AddCategorical(0, std::string(300, 'a')), testing::ExitedWithCode(1), "");
    EXPECT_NE(box.LogText().find("Profile::AddCategorical() - MAX_STRING_LENGTH exceeded\n"),
              std::string::npos);
}

}  // namespace
