/*
 * Checks KMeansKernel against NaiveKMeans, a slow reference that computes every distance and
 * follows the same restart schedule. The two must give the same centroids, winners, closest cells
 * and log lines, bit for bit. MakeMap builds reproducible maps from a seed, so every run sees the
 * same cells, ties and zero-count cells. Separate tests cover the seeding schedule, centroids with
 * no member weight, the process exit when a cell has no centroid within the limit, and a map far
 * from the all-zero start.
 */
#include "classlib/visual/KMeansKernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

// A map of cells for the tests: weights in 0..1 drawn around a few blobs, so that restarts
// converge to different partitions, plus optional exact copies of cells (distance ties).
struct TestMap {
    // Weights is row-major, Cells rows of Values doubles; Counts weights each cell in the centroid
    // means; Limit is the distance a centroid must beat to win a cell.
    int Cells = 0;
    int Values = 0;
    std::vector<double> Weights;
    std::vector<std::int32_t> Counts;
    double Limit = 0.0;
};

// One linear-congruential step; the result is bits 16..30 of the state, 0..32767, so dividing by
// 32768.0 gives a value in [0, 1).
std::uint32_t Next(std::uint32_t& state) {
    state = state * 214013u + 2531011u;
    return (state >> 16) & 0x7FFF;
}

// Five blob centres are drawn first, then each cell picks a blob and adds noise in [-0.15, 0.15),
// clamped to [0, 1]. Counts are 0..39, or 0 for every seventh cell when zeroCounts is set.
TestMap MakeMap(int side, int values, std::uint32_t seed, bool copies, bool zeroCounts) {
    TestMap m;
    m.Cells = side * side;
    m.Values = values;
    m.Weights.resize(std::size_t(m.Cells) * values);
    m.Counts.resize(std::size_t(m.Cells));
    std::uint32_t state = seed;
    std::vector<double> blobs(5 * std::size_t(values));
    for (double& b : blobs)
        b = Next(state) / 32768.0;
    for (int n = 0; n < m.Cells; ++n) {
        const int blob = Next(state) % 5;
        for (int i = 0; i < values; ++i) {
            double w = blobs[std::size_t(blob) * values + i] + (Next(state) / 32768.0 - 0.5) * 0.3;
            m.Weights[std::size_t(n) * values + i] = std::fmin(std::fmax(w, 0.0), 1.0);
        }
        m.Counts[std::size_t(n)] = zeroCounts && n % 7 == 0 ? 0 : std::int32_t(Next(state) % 40);
    }
    if (copies) {
        // Cells 1, 4, 7, ... copy the cell before them, so some distances tie exactly.
        for (int n = 1; n < m.Cells; n += 3) {
            std::memcpy(&m.Weights[std::size_t(n) * values],
                        &m.Weights[std::size_t(n - 1) * values], sizeof(double) * values);
        }
    }
    // The diagonal of the unit cube, taken in float precision, as the value the kernel is given.
    m.Limit = std::sqrt(static_cast<float>(values));
    return m;
}

// Every centroid starts with zero values, sums and old values of the map's width.
std::vector<Centroid> FreshCentroids(int k, int values) {
    Centroid c;
    c.OldValues.assign(std::size_t(values), 0.0);
    c.Values.assign(std::size_t(values), 0.0);
    c.Sums.assign(std::size_t(values), 0.0);
    return std::vector<Centroid>(std::size_t(k), c);
}

// The segmentation written out plainly, one distance at a time, as the algorithm is stated.
class NaiveKMeans {
  public:
    explicit NaiveKMeans(const TestMap& m) : M(m) {}

    double Dist(int n, const std::vector<double>& v) const {
        double sum = 0.0;
        for (int i = 0; i < M.Values; ++i) {
            double d = M.Weights[std::size_t(n) * M.Values + i] - v[std::size_t(i)];
            sum += d * d;
        }
        return std::sqrt(sum);
    }

    // Clears every accumulator, then gives each cell to the centroid strictly nearer than all
    // earlier ones and below Limit, so ties go to the lower index. It adds the cell's
    // count-weighted weights and its squared distance to that centroid. Afterwards closest[j] is
    // the first cell nearest centroid j below Limit, or -1 if there is none.
    void Assign(std::vector<Centroid>& c, std::vector<int>& win, std::vector<int>& closest) const {
        for (Centroid& x : c) {
            x.MemberWeight = 0;
            x.ErrorSum = 0.0;
            for (double& s : x.Sums)
                s = 0.0;
        }
        win.assign(std::size_t(M.Cells), -1);
        for (int n = 0; n < M.Cells; ++n) {
            double best = M.Limit;
            int w = -1;
            for (std::size_t j = 0; j < c.size(); ++j) {
                double d = Dist(n, c[j].Values);
                if (d < best) {
                    best = d;
                    w = int(j);
                }
            }
            // The kernel ends the process when a cell has no winner (see the death test); here
            // that shows only as a failure.
            EXPECT_GE(w, 0);
            win[std::size_t(n)] = w;
            Centroid& x = c[std::size_t(w)];
            x.MemberWeight += M.Counts[std::size_t(n)];
            x.ErrorSum += best * best;
            for (int i = 0; i < M.Values; ++i) {
                x.Sums[std::size_t(i)] +=
                    M.Counts[std::size_t(n)] * M.Weights[std::size_t(n) * M.Values + i];
            }
        }
        closest.assign(c.size(), -1);
        for (std::size_t j = 0; j < c.size(); ++j) {
            double best = M.Limit;
            for (int n = 0; n < M.Cells; ++n) {
                double d = Dist(n, c[j].Values);
                if (d < best) {
                    best = d;
                    closest[j] = n;
                }
            }
        }
    }

    // Up to 100 rounds. Each moves every centroid with member weight to the weighted mean of its
    // cells and stops once the summed squared movement is below 1e-7. A centroid with zero weight
    // keeps its values, and the log line matches the kernel's.
    double Iterate(std::vector<Centroid>& c) {
        std::vector<int> win, closest;
        for (int it = 0; it < 100; ++it) {
            Assign(c, win, closest);
            for (std::size_t j = 0; j < c.size(); ++j) {
                if (c[j].MemberWeight == 0) {
                    Log += "DispClusters::IterateKCenters: Centroid # " + std::to_string(j) +
                           " has zero members\n";
                    continue;
                }
                for (int i = 0; i < M.Values; ++i) {
                    c[j].OldValues[std::size_t(i)] = c[j].Values[std::size_t(i)];
                    c[j].Values[std::size_t(i)] = c[j].Sums[std::size_t(i)] / c[j].MemberWeight;
                }
            }
            double shift = 0.0;
            for (const Centroid& x : c) {
                for (int i = 0; i < M.Values; ++i) {
                    double d = x.OldValues[std::size_t(i)] - x.Values[std::size_t(i)];
                    shift += d * d;
                }
            }
            if (shift < 0.0000001)
                return Total(c);
        }
        Log += "DispClusters::IterateKCenters - No Convergence\n";
        return Total(c);
    }

    // The error is the sum over centroids of the square root of each one's squared-distance sum.
    static double Total(const std::vector<Centroid>& c) {
        double t = 0.0;
        for (const Centroid& x : c)
            t += std::sqrt(x.ErrorSum);
        return t;
    }

    // Returns the final centroids; Winners and Closest of the final assignment.
    std::vector<Centroid> Run(int r) {
        // Thirty restarts. The first seeds cells i * (Cells / r); each later restart moves every
        // seed up one cell until the last seed is cell Cells - 1. Example: 100 cells and 4
        // segments give 0, 25, 50, 75 and reach 24, 49, 74, 99 at restart 24, so restarts 25..29
        // repeat it.
        std::vector<Centroid> cur = FreshCentroids(r, M.Values), best;
        std::vector<int> list(std::size_t(r), -1);
        double bestError = 0.0;
        for (int k = 0; k < 30; ++k) {
            if (k == 0) {
                for (int i = 0; i < r; ++i)
                    list[std::size_t(i)] = i * (M.Cells / r);
            } else if (list[std::size_t(r - 1)] != M.Cells - 1) {
                for (int& s : list)
                    s = s + 1 == M.Cells ? s : s + 1;
            }
            Seeds.push_back(list);
            // Cells are assigned against the previous centroids before reseeding, as the kernel
            // does when it shows the state; on restart 0 these are the all-zero centroids.
            Assign(cur, Winners, Closest);
            for (int j = 0; j < r; ++j) {
                for (int i = 0; i < M.Values; ++i) {
                    cur[std::size_t(j)].Values[std::size_t(i)] =
                        M.Weights[std::size_t(list[std::size_t(j)]) * M.Values + i];
                }
            }
            double e = Iterate(cur);
            // Strict < keeps the earlier restart when errors are equal.
            if (k == 0 || e < bestError) {
                best = cur;
                bestError = e;
            }
        }
        cur = best;
        // Reassigns against the best centroids, so Winners and Closest describe the returned
        // result.
        Assign(cur, Winners, Closest);
        return cur;
    }

    // Held by reference: the TestMap must outlive this object.
    const TestMap& M;
    std::string Log;
    std::vector<int> Winners, Closest;
    std::vector<std::vector<int>> Seeds;
};

// Doubles are compared with memcmp, so any difference in bits fails, even one a tolerance would
// accept or that == would miss, such as 0.0 against -0.0.
void ExpectSameBits(const std::vector<Centroid>& a, const std::vector<Centroid>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t j = 0; j < a.size(); ++j) {
        EXPECT_EQ(a[j].MemberWeight, b[j].MemberWeight) << "centroid " << j;
        EXPECT_EQ(std::memcmp(&a[j].ErrorSum, &b[j].ErrorSum, 8), 0) << "centroid " << j;
        for (auto field : {&Centroid::OldValues, &Centroid::Values, &Centroid::Sums}) {
            const std::vector<double>& x = a[j].*field;
            const std::vector<double>& y = b[j].*field;
            ASSERT_EQ(x.size(), y.size());
            EXPECT_EQ(std::memcmp(x.data(), y.data(), x.size() * 8), 0) << "centroid " << j;
        }
    }
}

struct RunCase {
    int Side, Values, Segments;
    std::uint32_t Seed;
    bool Copies, ZeroCounts;
};

class KMeansAgainstNaive : public testing::TestWithParam<RunCase> {};

// The whole segmentation (bounds, vector lanes, replayed restarts) against the plain one:
// same final centroids, assignment, centres and log lines, bit for bit.
TEST_P(KMeansAgainstNaive, SameResultsBitForBit) {
    const RunCase& rc = GetParam();
    Sandbox box;
    TestMap m = MakeMap(rc.Side, rc.Values, rc.Seed, rc.Copies, rc.ZeroCounts);
    NaiveKMeans naive(m);
    std::vector<Centroid> expected = naive.Run(rc.Segments);

    KMeansKernel kernel(m.Cells, m.Values, m.Weights, m.Counts, m.Limit);
    std::vector<Centroid> current = FreshCentroids(rc.Segments, m.Values), best;
    CenterListArray list{};
    // The kernel gets the same zero centroids and an all-zero seed list; the two null arguments
    // leave out the optional hooks.
    ASSERT_TRUE(kernel.Run(rc.Segments, list, current, best, nullptr, nullptr));
    std::vector<int> winners, closest;
    kernel.AssignAll(current, winners, &closest);

    ExpectSameBits(current, expected);
    EXPECT_EQ(winners, naive.Winners);
    EXPECT_EQ(closest, naive.Closest);
    EXPECT_EQ(box.LogText(), naive.Log);
    // At least one cell across all assignments must have been skipped without a full scan of the
    // centroids.
    EXPECT_LT(kernel.FullCellScans, kernel.Assignments * m.Cells) << "bounds never pruned";
}

INSTANTIATE_TEST_SUITE_P(
    Maps, KMeansAgainstNaive,
    testing::Values(RunCase{10, 3, 4, 1, false, false},    // restarts 25..29 replay restart 24
                    RunCase{12, 6, 9, 7, true, false},     // exact copies: distance ties
                    RunCase{15, 8, 12, 11, false, true},   // cells that pull no weight
                    RunCase{20, 20, 40, 5, false, false},  // many seeds, replayed restarts
                    RunCase{30, 20, 40, 3, true, true}));

// Centroids drawn at random, not from restarts, with 2 to 40 of them; b is a copy, so both sides
// start from identical bits.
TEST(KMeansKernel, AssignmentMatchesNaiveForArbitraryCentroids) {
    TestMap m = MakeMap(16, 7, 99, true, true);
    NaiveKMeans naive(m);
    KMeansKernel kernel(m.Cells, m.Values, m.Weights, m.Counts, m.Limit);
    std::uint32_t state = 5;
    for (int k : {2, 3, 17, 40}) {
        std::vector<Centroid> a = FreshCentroids(k, m.Values);
        for (Centroid& c : a) {
            for (double& v : c.Values)
                v = Next(state) / 32768.0;
        }
        // Centroids that coincide tie on every cell: the lower index must win.
        a[1].Values = a[0].Values;
        std::vector<Centroid> b = a;
        std::vector<int> w1, w2, c1, c2;
        kernel.AssignAll(a, w1, &c1);
        naive.Assign(b, w2, c2);
        EXPECT_EQ(w1, w2);
        EXPECT_EQ(c1, c2);
        ExpectSameBits(a, b);
        EXPECT_EQ(a[1].MemberWeight, 0);
    }
}

// SelectCenters returns whether the list changed; once the last seed is cell 99 it leaves the list
// alone and returns false.
TEST(KMeansKernel, SeedingScheduleForTenByTenAndFourSegments) {
    // Restart k seeds cells k, 25 + k, 50 + k, 75 + k until the last seed reaches cell 99.
    struct Row {
        int Restart;
        std::vector<int> Seeds;
        bool Changed;
    };
    const Row table[] = {
        {0, {0, 25, 50, 75}, true},    {1, {1, 26, 51, 76}, true},    {24, {24, 49, 74, 99}, true},
        {25, {24, 49, 74, 99}, false}, {29, {24, 49, 74, 99}, false},
    };
    CenterListArray list{};
    list[0] = -1;
    std::vector<std::vector<int>> seen;
    std::vector<bool> changed;
    for (int k = 0; k < 30; ++k) {
        changed.push_back(KMeansKernel::SelectCenters(4, 100, list));
        seen.emplace_back(list.begin(), list.begin() + 4);
    }
    for (const Row& r : table) {
        EXPECT_EQ(seen[std::size_t(r.Restart)], r.Seeds) << "restart " << r.Restart;
        EXPECT_EQ(changed[std::size_t(r.Restart)], r.Changed) << "restart " << r.Restart;
    }
}

// The right-hand cells carry no weight, so centroid 1 keeps 0.85 and logs that it has zero
// members. Centroid 0 becomes (3 * 0.1 + 1 * 0.2) / 4 = 0.125.
TEST(KMeansKernel, CellsWithoutWeightDoNotMoveTheirCentroid) {
    // Two far groups; the right group's cells all have NeighborhoodCount 0.
    TestMap m;
    m.Cells = 4;
    m.Values = 1;
    m.Weights = {0.1, 0.2, 0.8, 0.9};
    m.Counts = {3, 1, 0, 0};
    m.Limit = 1.0;
    Sandbox box;
    KMeansKernel kernel(m.Cells, m.Values, m.Weights, m.Counts, m.Limit);
    std::vector<Centroid> c = FreshCentroids(2, 1);
    c[0].Values = {0.15};
    c[1].Values = {0.85};
    kernel.Iterate(c, nullptr);
    EXPECT_DOUBLE_EQ(c[0].Values[0], (3 * 0.1 + 1 * 0.2) / 4);
    EXPECT_EQ(c[1].Values[0], 0.85);
    EXPECT_EQ(c[1].MemberWeight, 0);
    EXPECT_NE(box.LogText().find("DispClusters::IterateKCenters: Centroid # 1 has zero members\n"),
              std::string::npos);
}

// Both centroids sit at 0 and the limit is 1, so the cell at 5.0 has no winner. The process exits
// with code 1 after logging the message.
TEST(KMeansKernelDeathTest, CellBeyondTheLimitOfEveryCentroidEndsTheProcess) {
    TestMap m;
    m.Cells = 2;
    m.Values = 1;
    m.Weights = {0.0, 5.0};
    m.Counts = {1, 1};
    m.Limit = 1.0;
    KMeansKernel kernel(m.Cells, m.Values, m.Weights, m.Counts, m.Limit);
    std::vector<Centroid> c = FreshCentroids(2, 1);
    std::vector<int> w;
    Sandbox box;
    EXPECT_EXIT(kernel.AssignAll(c, w, nullptr), testing::ExitedWithCode(1), "");
    EXPECT_EQ(box.LogText(), "Negative winning index\n");
}

}  // namespace

namespace {

// Before its first restart the segmentation shows the cells against all-zero centroids; on a
// map whose weights lie beyond the distance limit from 0 no cell has a winner there, which
// must not end the process: the restarts themselves seed from the cells.
TEST(KMeansKernel, MapFarFromTheOriginIsSegmented) {
    // Weights move to 3..3.5, at least 3 * sqrt(2), about 4.24, from zero, beyond the limit
    // sqrt(2). So the first display has every winner at -1.
    TestMap m = MakeMap(6, 2, 13, false, false);
    for (double& w : m.Weights)
        w = 3.0 + 0.5 * w;
    KMeansKernel kernel(m.Cells, m.Values, m.Weights, m.Counts, m.Limit);
    std::vector<Centroid> current = FreshCentroids(3, m.Values), best;
    CenterListArray list{};
    std::vector<std::vector<int>> shown;
    Sandbox box;
    ASSERT_TRUE(kernel.Run(3, list, current, best, nullptr,
                           [&](const std::vector<int>& winner, const std::vector<Centroid>&) {
                               shown.push_back(winner);
                           }));
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), std::vector<int>(std::size_t(m.Cells), -1));
    std::vector<int> winners;
    kernel.AssignAll(current, winners, nullptr);
    // After the restarts, which seed from the cells themselves, every cell has a winner.
    for (int w : winners)
        EXPECT_GE(w, 0);
}

}  // namespace
