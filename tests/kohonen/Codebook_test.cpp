/*
 * Checks Codebook, a square grid of weight vectors, against reference computations written out in
 * the tests. Best returns the cell with the smallest squared distance to an input. Pull moves
 * cells towards an input by a Gaussian of their row and column distance from the winner. Smooth
 * sets each cell to a neighbourhood-weighted mean of per-cell sums and counts, and a cell with
 * zero total weight keeps its weights.
 */
#include "classlib/kohonen/Codebook.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// A 5 x 5 map of three inputs with weights that differ everywhere.
Codebook Spread(int side = 5, int inputs = 3) {
    // fmod keeps every weight in [0, 1). For example, cell 2, input 1 gives 0.74 + 0.11 + 0.05 =
    // 0.90.
    Codebook map(side, inputs);
    for (int c = 0; c < map.GetCells(); ++c)
        for (int i = 0; i < inputs; ++i)
            map.SetWeight(c, i, std::fmod(0.37 * c + 0.11 * i * i + 0.05, 1.0));
    return map;
}

// The Gaussian is separable: one factor for the row distance and one for the column distance. H(0,
// 0, r) is 1 for any radius.
double H(int dr, int dc, double radius) {
    return std::exp(-double(dr) * dr / (2 * radius * radius)) *
           std::exp(-double(dc) * dc / (2 * radius * radius));
}

TEST(Codebook, BestIsThePlainSearchFirstSmallestInRowMajorOrder) {
    Codebook map = Spread(7, 4);
    // Two cells at the same smallest distance: the earlier one wins.
    for (int i = 0; i < 4; ++i) {
        map.SetWeight(20, i, 0.5);
        map.SetWeight(33, i, 0.5);
    }
    const double x[4] = {0.5, 0.5, 0.5, 0.5};
    std::vector<double> nets;
    double distance = -1;
    // Cells 20 and 33 both match exactly; the row-major scan keeps the first one found. The
    // distance it reports is the squared sum, not its root.
    EXPECT_EQ(map.Best(x, nets, distance), 20);
    EXPECT_EQ(distance, 0.0);
    const double y[4] = {0.9, 0.1, 0.3, 0.7};
    int plain = 0;
    double smallest = std::numeric_limits<double>::max();
    for (int c = 0; c < map.GetCells(); ++c) {
        double sum = 0;
        for (int i = 0; i < 4; ++i)
            sum += (map.GetWeight(c, i) - y[i]) * (map.GetWeight(c, i) - y[i]);
        if (sum < smallest) {
            smallest = sum;
            plain = c;
        }
    }
    EXPECT_EQ(map.Best(y, nets, distance), plain);
    EXPECT_EQ(distance, smallest);
}

TEST(Codebook, PullMovesEveryCellByItsGaussianShareAndNothingBeyondTheCutoff) {
    const double x[3] = {0.9, 0.2, 0.6};
    const struct {
        int Winner;
        double Radius;
    } cases[] = {{12, 1.5}, {0, 0.3}, {24, 4.0}, {7, 0.8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Winner);
        const Codebook before = Spread();
        Codebook after = Spread();
        const double rate = 0.05;
        after.Pull(x, c.Winner, c.Radius, rate);
        for (int cell = 0; cell < 25; ++cell) {
            // On a 5-wide map, cell 7 is row 1, column 2.
            const int dr = std::abs(cell / 5 - c.Winner / 5);
            const int dc = std::abs(cell % 5 - c.Winner % 5);
            const double h = H(dr, dc, c.Radius);
            for (int i = 0; i < 3; ++i) {
                const double w = before.GetWeight(cell, i);
                // Cells with h between half and twice CUTOFF are not checked, so the test does not
                // hang on which side of the exact cutoff a cell falls.
                if (h < Codebook::CUTOFF * 0.5) {
                    EXPECT_EQ(after.GetWeight(cell, i), w) << cell;
                } else if (h >= Codebook::CUTOFF * 2) {
                    EXPECT_NEAR(after.GetWeight(cell, i), w + rate * h * (x[i] - w), 1e-15) << cell;
                }
            }
        }
    }
}

TEST(Codebook, SmoothSetsEveryCellToTheNeighbourhoodWeightedMean) {
    Codebook map = Spread(4, 2);
    // The sums interleave the two inputs per cell (cell k uses 2k and 2k+1), and counts hold one
    // entry per cell. Cell 5 is hit twice.
    std::vector<double> sums(32, 0.0);
    std::vector<double> counts(16, 0.0);
    const int hit[] = {0, 5, 5, 15, 9};
    for (int k = 0; k < 5; ++k) {
        sums[2 * hit[k]] += 0.1 * k;
        sums[2 * hit[k] + 1] += 1 - 0.2 * k;
        counts[hit[k]] += 1;
    }
    for (const double radius : {0.3, 1.0, 2.5}) {
        SCOPED_TRACE(radius);
        // Every radius smooths the same sums and counts, so the expected values do not depend on
        // the previous pass.
        map.Smooth(sums, counts, radius);
        for (int j = 0; j < 16; ++j) {
            double top[2] = {0, 0};
            double bottom = 0;
            for (int k = 0; k < 16; ++k) {
                const double h = H(j / 4 - k / 4, j % 4 - k % 4, radius);
                top[0] += h * sums[2 * k];
                top[1] += h * sums[2 * k + 1];
                bottom += h * counts[k];
            }
            EXPECT_NEAR(map.GetWeight(j, 0), top[0] / bottom, 1e-12) << j;
            EXPECT_NEAR(map.GetWeight(j, 1), top[1] / bottom, 1e-12) << j;
        }
    }
}

TEST(Codebook, ACellNoRecordReachesKeepsItsWeights) {
    Codebook map = Spread(100, 1);
    std::vector<double> sums(10000, 0.0);
    std::vector<double> counts(10000, 0.0);
    sums[0] = 0.25;
    counts[0] = 1;
    map.Smooth(sums, counts, 0.3);  // h underflows to 0 long before the far corner
    EXPECT_EQ(map.GetWeight(0, 0), 0.25);
    EXPECT_EQ(map.GetWeight(9999, 0), Spread(100, 1).GetWeight(9999, 0));
}

}  // namespace
