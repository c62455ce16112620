/*
 * Checks every kernel variant that SupportedMapKernels returns against plain scalar loops,
 * comparing bit patterns rather than values, so rounding differences, signed zeros and NaNs all
 * count as mismatches. Weights live in a blocked store where BlockedOffset maps a cell and input
 * to a slot, and whole blocks of CELL_BLOCK cells are allocated at a fixed capacity per cell. The
 * tests build such stores directly for the Distances, Adjust and FirstSmallest kernels. Further
 * tests go through a Layer or Network to check that best-fit selection keeps the first smallest
 * cell in row-major order. They also check that training through the layer's shared arrays and
 * training neuron by neuron give identical results.
 */
#include "classlib/kohonen/MapKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "classlib/kohonen/Network.h"
#include "tests/kohonen/KohonenFixtures.h"

namespace {

using kohonen_test::BuildMap;
using kohonen_test::Present;

// Compares doubles by their bits, so -0.0 differs from 0.0 and a NaN matches only a NaN with the
// same bits.
std::uint64_t Bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

// The plain loop of one cell, as a neuron computes it alone.
double NaiveNet(const std::vector<double>& weights, const std::vector<double>& inputs) {
    // Sums in input order, so a kernel must reproduce this exact order of additions to match bit
    // for bit.
    double net = 0.0;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const double difference = weights[i] - inputs[i];
        net += difference * difference;
    }
    return net;
}

// Rounds the cell count up to whole blocks of CELL_BLOCK cells, each cell holding capacity slots,
// so the buffer includes the padding cells of a partly filled last block.
std::size_t StoreSize(int cells, int capacity) {
    return static_cast<std::size_t>((cells + CELL_BLOCK - 1) / CELL_BLOCK) *
           static_cast<std::size_t>(capacity) * CELL_BLOCK;
}

struct Shape {
    int Cells, Inputs, Capacity;
};

// Mixes large maps, capacities larger than the input count so that some slots go unused, and cell
// counts that leave the last block partly filled. The loop adds every count from 1 to 40, with 1
// to 13 inputs, always within the capacity of 13.
std::vector<Shape> Shapes() {
    std::vector<Shape> shapes = {{900, 20, 20}, {900, 20, 50}, {1, 1, 1},  {7, 3, 5},
                                 {8, 50, 50},   {33, 17, 17},  {64, 2, 9}, {99, 20, 20}};
    for (int cells = 1; cells <= 40; ++cells)
        shapes.push_back({cells, 1 + cells % 13, 13});
    return shapes;
}

TEST(MapKernels, DistancesMatchThePlainLoopBitForBit) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(-2.0, 2.0);
    for (const Shape& shape : Shapes()) {
        std::vector<double> weights(StoreSize(shape.Cells, shape.Capacity));
        for (double& w : weights)
            w = value(random);
        std::vector<double> inputs(static_cast<std::size_t>(shape.Inputs));
        for (double& x : inputs)
            x = value(random);
        for (const MapKernelVariant& variant : SupportedMapKernels()) {
            // Prefilled with -1.0, so a cell the kernel skipped would fail the comparison.
            std::vector<double> nets(static_cast<std::size_t>(shape.Cells), -1.0);
            variant.Distances(weights.data(), shape.Capacity, shape.Cells, inputs.data(),
                              shape.Inputs, nets.data());
            for (int c = 0; c < shape.Cells; ++c) {
                std::vector<double> cell;
                for (int i = 0; i < shape.Inputs; ++i) {
                    // Gathers only the cell's live inputs through BlockedOffset, ignoring the
                    // slots beyond Inputs in the capacity.
                    cell.push_back(weights[std::size_t(BlockedOffset(c, i, shape.Capacity))]);
                }
                ASSERT_EQ(Bits(nets[std::size_t(c)]), Bits(NaiveNet(cell, inputs)))
                    << variant.Name << " cells " << shape.Cells << " inputs " << shape.Inputs
                    << " cell " << c;
            }
        }
    }
    // The portable variant is expected to come last in the list.
    EXPECT_EQ(SupportedMapKernels().back().Name, std::string("portable"));
}

TEST(MapKernels, AdjustMatchesThePlainLoopBitForBit) {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    bool allPending = false;
    for (const Shape& shape : Shapes()) {
        // Every other shape as a training step finds it: every cell's differences pending over
        // all its inputs, so whole blocks owe theirs.
        allPending = !allPending;
        std::vector<double> weights(StoreSize(shape.Cells, shape.Capacity));
        for (double& w : weights)
            w = value(random);
        std::vector<double> differences(weights.size());
        for (double& d : differences)
            d = value(random);
        std::vector<double> inputs(static_cast<std::size_t>(shape.Inputs));
        std::vector<double> pendingInputs(static_cast<std::size_t>(shape.Inputs));
        for (double& x : inputs)
            x = value(random);
        for (double& x : pendingInputs)
            x = value(random);
        std::vector<std::uint8_t> pending(static_cast<std::size_t>(shape.Cells));
        for (auto& p : pending)
            p = allPending ? 1 : random() % 2;
        std::uniform_int_distribution<int> cell(0, shape.Cells - 1);
        int first = cell(random);
        int last = cell(random);
        if (first > last)
            std::swap(first, last);
        const double rate = value(random);
        // When everything is pending, every input of a pending cell owes its difference. Otherwise
        // the last input is left out, but at least one input is kept, so a single-input cell still
        // owes one.
        const int pendingCount = allPending ? shape.Inputs : std::max(1, shape.Inputs - 1);

        // The plain loops, cell by cell.
        std::vector<double> expectedWeights = weights;
        std::vector<double> expectedDifferences = differences;
        std::vector<std::uint8_t> expectedPending = pending;
        for (int c = first; c <= last; ++c) {
            for (int i = 0; i < shape.Inputs; ++i) {
                const auto at = std::size_t(BlockedOffset(c, i, shape.Capacity));
                // The difference uses the weight before this step's update, so it must be taken
                // before the line below changes that weight. Cells outside first..last are never
                // touched, and their pending flags stay as they were.
                if (expectedPending[std::size_t(c)] && i < pendingCount) {
                    expectedDifferences[at] = expectedWeights[at] - pendingInputs[std::size_t(i)];
                }
                expectedWeights[at] += rate * (inputs[std::size_t(i)] - expectedWeights[at]);
            }
            // Every cell in the range leaves with its pending flag cleared, whether or not it was
            // set.
            expectedPending[std::size_t(c)] = 0;
        }
        for (const MapKernelVariant& variant : SupportedMapKernels()) {
            std::vector<double> w = weights;
            std::vector<double> d = differences;
            std::vector<std::uint8_t> p = pending;
            variant.Adjust(w.data(), d.data(), shape.Capacity, first, last, inputs.data(),
                           shape.Inputs, rate, pendingInputs.data(), pendingCount, p.data());
            // The whole store is compared, padding included, so a kernel that writes outside the
            // range or past the live inputs fails here.
            for (std::size_t k = 0; k < w.size(); ++k) {
                ASSERT_EQ(Bits(w[k]), Bits(expectedWeights[k])) << variant.Name << " " << k;
                ASSERT_EQ(Bits(d[k]), Bits(expectedDifferences[k])) << variant.Name << " " << k;
            }
            EXPECT_EQ(p, expectedPending) << variant.Name;
        }
    }
}

// Outputs chosen to be awkward: ties, both zeros, NaNs, infinities.
double AwkwardValue(std::mt19937& random) {
    // One of eight fixed values is drawn 80% of the time, and a uniform value in [0, 3) otherwise.
    // The fixed values include a NaN, both zeros, an infinity and a repeated 1.0.
    const double values[] = {
        std::nan(""), -0.0, 0.0, 1.0, 2.0, std::numeric_limits<double>::infinity(), 0.5, 1.0};
    std::uniform_int_distribution<int> pick(0, 9);
    const int k = pick(random);
    return k < 8 ? values[k] : std::uniform_real_distribution<double>(0.0, 3.0)(random);
}

TEST(MapKernels, FirstSmallestIsTheRowMajorScan) {
    std::mt19937 random(13);
    for (int trial = 0; trial < 600; ++trial) {
        // cols never exceeds stride, because it is either stride itself or (trial * 7) % (stride +
        // 1), which lies in 0..stride. Both rows and cols may be 0.
        const int stride = 1 + trial % 31;
        const int rows = trial % 7;
        const int cols = trial % 5 == 0 ? stride : (trial * 7) % (stride + 1);
        // At least one value is kept, so values[0] exists even for an empty region, where the
        // expected index is 0.
        std::vector<double> values(static_cast<std::size_t>(std::max(1, rows * stride)));
        for (double& v : values)
            v = AwkwardValue(random);
        int expected = 0;
        double best = values[0];
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                // Strict less-than keeps the first of equal values, never lets -0.0 replace 0.0
                // and never picks a NaN. When values[0] is NaN, every comparison is false, so the
                // answer stays 0.
                if (values[std::size_t(r * stride + c)] < best) {
                    best = values[std::size_t(r * stride + c)];
                    expected = r * stride + c;
                }
            }
        }
        for (const MapKernelVariant& variant : SupportedMapKernels()) {
            EXPECT_EQ(variant.FirstSmallest(values.data(), rows, cols, stride), expected)
                << variant.Name << " trial " << trial;
        }
    }
}

TEST(MapKernels, BestFitMatchesTheRowMajorScanOnAwkwardOutputs) {
    std::mt19937 random(17);
    Layer map("Kohonen");
    map.CreateNeurons(KOHONEN_LAYER, 99);  // side 10, the last square cell missing
    for (int trial = 0; trial < 500; ++trial) {
        // rows runs from 0 to 9 and cols from 0 to 10, so the scanned index r * 10 + c is at most
        // 89 and never reaches the missing cell 99.
        const int rows = trial % 10 + (trial % 3 == 0 ? 0 : 1) - (trial % 10 == 9 ? 1 : 0);
        const int cols = (trial * 3) % 11;
        // Restricts the search to the first rows by cols cells of the side-10 grid, with a row
        // stride of 10.
        map.SetMatrixInfo(rows, cols);
        std::vector<double> outputs;
        for (int i = 0; i < 99; ++i) {
            outputs.push_back(AwkwardValue(random));
            map.GetNeuron(i)->SetOutput(outputs.back());
        }
        // The plain scan: start at cell 0, a strictly smaller output replaces.
        int best = 0;
        double smallest = outputs[0];
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                if (outputs[std::size_t(r * 10 + c)] < smallest) {
                    smallest = outputs[std::size_t(r * 10 + c)];
                    best = r * 10 + c;
                }
            }
        }
        EXPECT_EQ(map.SelectBestFit(), best) << "trial " << trial << " " << rows << "x" << cols;
    }
}

// The map's search against a naive one: every distance bit for bit, and the winner the first
// smallest cell in row-major order. Weights on a coarse grid make ties common.
TEST(MapKernels, BestFitOnRandomMapsMatchesANaiveSearch) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> grid(0, 4);
    std::uniform_real_distribution<double> value(0.0, 1.0);
    struct MapShape {
        int Side, Inputs;
    };
    for (MapShape shape : {MapShape{30, 20}, MapShape{7, 3}, MapShape{1, 5}, MapShape{12, 50}}) {
        Network net;
        BuildMap(net, shape.Side, shape.Inputs);
        Layer* map = net.FindLayer("Kohonen");
        const int cells = shape.Side * shape.Side;
        for (int trial = 0; trial < 20; ++trial) {
            const bool coarse = trial % 2 == 0;
            std::vector<std::vector<double>> weights(static_cast<std::size_t>(cells));
            for (int c = 0; c < cells; ++c) {
                for (int i = 0; i < shape.Inputs; ++i) {
                    // On even trials, weights and inputs fall on the grid 0, 0.25, ..., 1, so
                    // equal distances between cells are frequent and tie-breaking is exercised.
                    const double w = coarse ? grid(random) / 4.0 : value(random);
                    weights[std::size_t(c)].push_back(w);
                    map->GetNeuron(c)->SetWeight(i, w);
                }
            }
            std::vector<double> record;
            for (int i = 0; i < shape.Inputs; ++i) {
                record.push_back(coarse ? grid(random) / 4.0 : value(random));
            }
            // After Present, each cell's output must equal the plain squared distance bit for bit.
            Present(net, record);
            int best = 0;
            double smallest = NaiveNet(weights[0], record);
            for (int c = 0; c < cells; ++c) {
                const double expected = NaiveNet(weights[std::size_t(c)], record);
                ASSERT_EQ(Bits(map->GetNeuron(c)->GetOutput()), Bits(expected)) << c;
                if (expected < smallest) {
                    smallest = expected;
                    best = c;
                }
            }
            EXPECT_EQ(map->SelectBestFit(), best) << "side " << shape.Side << " trial " << trial;
        }
    }
}

// The same training run twice: once where every cell reads the one input layer (the layer
// works on its shared arrays), once where cell 0 reads an identical copy of it (every cell
// then works neuron by neuron). Weights, counts and rates must agree bit for bit.
TEST(MapKernels, SharedAndNeuronByNeuronTrainingAgree) {
    const int side = 9;
    const int inputs = 6;
    // With split set, only cell 0 reads the Copy layer. Both input layers receive the same record
    // every step, so the two networks see identical inputs.
    auto build = [&](Network& net, bool split) {
        net.AddLayer("Input")->CreateNeurons(0, inputs);
        net.AddLayer("Copy")->CreateNeurons(0, inputs);
        Layer* map = net.AddLayer("Kohonen");
        map->CreateNeurons(KOHONEN_LAYER, side * side);
        map->SetMatrixInfo(side, side);
        for (int n = 0; n < side * side; ++n) {
            for (int i = 0; i < inputs; ++i) {
                map->GetNeuron(n)->MakeConnection(split && n == 0 ? "Copy" : "Input", i, "Kohonen",
                                                  n);
            }
        }
        net.LinkLayers();
        // Weights are written after the options, so both networks start from the same values.
        map->SetWeightType("ONE");
        map->SetLayerOption("TOTALITERATIONS", "400");
        map->SetLayerOption("NEIGHBORCOUNT", "60");
        map->SetLayerOption("NEIGHBORHOOD", "3");
        for (int n = 0; n < side * side; ++n) {
            for (int i = 0; i < inputs; ++i)
                map->GetNeuron(n)->SetWeight(i, ((n * 7 + i * 3) % 11) / 11.0);
        }
    };
    Network shared;
    Network split;
    build(shared, false);
    build(split, true);
    std::mt19937 random(3);
    std::uniform_real_distribution<double> value(0.0, 1.0);
    for (int step = 0; step < 400; ++step) {
        std::vector<double> record;
        for (int i = 0; i < inputs; ++i)
            record.push_back(value(random));
        for (Network* net : {&shared, &split}) {
            // Each step runs in this order: inputs accepted, UpdateInputs, net, output, best-fit
            // selection, then Train, which works from the selection just made.
            for (int i = 0; i < inputs; ++i) {
                net->FindLayer("Input")->GetNeuron(i)->AcceptInput(record[std::size_t(i)]);
                net->FindLayer("Copy")->GetNeuron(i)->AcceptInput(record[std::size_t(i)]);
            }
            ASSERT_EQ(net->UpdateInputs(), 0);
            net->CalculateNet();
            net->CalculateOutput();
            Layer* map = net->FindLayer("Kohonen");
            ASSERT_GE(map->SelectBestFit(), 0);
            ASSERT_EQ(map->Train(), 0);
        }
        // The winners must agree at every step, since one divergent choice would change all later
        // weights.
        ASSERT_EQ(shared.FindLayer("Kohonen")->GetSelected(),
                  split.FindLayer("Kohonen")->GetSelected());
    }
    const Layer& a = *shared.FindLayer("Kohonen");
    const Layer& b = *split.FindLayer("Kohonen");
    // At the end, the rate, hit counts, weights and stored differences must all agree.
    EXPECT_EQ(Bits(a.GetRate()), Bits(b.GetRate()));
    for (int n = 0; n < side * side; ++n) {
        EXPECT_EQ(a.GetHitCount(n), b.GetHitCount(n));
        for (int i = 0; i < inputs; ++i) {
            ASSERT_EQ(Bits(a.GetNeuron(n)->GetWeight(i)), Bits(b.GetNeuron(n)->GetWeight(i)))
                << n << " " << i;
            ASSERT_EQ(Bits(a.GetNeuron(n)->GetDifference(i)),
                      Bits(b.GetNeuron(n)->GetDifference(i)));
        }
    }
}

}  // namespace
