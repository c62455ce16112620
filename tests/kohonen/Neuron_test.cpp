/*
 * Unit tests for the Kohonen neuron: a new cell's defaults and grid position, which input indexes
 * its largest and second largest weights report, the process exit on a weight index out of range,
 * and that cells of a Layer keep their weights while the layer's store grows. WithWeights builds a
 * lone cell with one input per given weight, set through MakeConnection and then SetWeight.
 */
#include "classlib/kohonen/Neuron.h"

#include <gtest/gtest.h>

#include <vector>

#include "classlib/kohonen/Layer.h"
#include "classlib/kohonen/NeuronKohonen.h"
#include "tests/support/TestSupport.h"

namespace {

// A neuron made alone with the given weights as its inputs' weights.
std::unique_ptr<Neuron> WithWeights(const std::vector<double>& weights) {
    // A lone cell at position 0 of a one-cell map; each MakeConnection must return 0, and
    // connection i is then addressed as weight index i.
    auto neuron = std::make_unique<NeuronKohonen>("Kohonen", 0, 1);
    for (std::size_t i = 0; i < weights.size(); ++i) {
        EXPECT_EQ(neuron->MakeConnection("Input", int(i), "Kohonen", 0), 0);
        neuron->SetWeight(int(i), weights[i]);
    }
    return neuron;
}

TEST(Neuron, StartsWithUnitWeightsAndNoInputs) {
    // The test expects arguments 5 and 9 to place the cell at row 1, column 2.
    NeuronKohonen cell("Kohonen", 5, 9);
    EXPECT_EQ(cell.GetInputCount(), 0);
    EXPECT_EQ(cell.GetHitCount(), 0);
    EXPECT_EQ(cell.GetGID(), 0);
    EXPECT_EQ(cell.GetNeighborhoodCount(), 0);
    EXPECT_EQ(cell.GetRow(), 1);
    EXPECT_EQ(cell.GetColumn(), 2);
    ASSERT_EQ(cell.MakeConnection("Input", 0, "Kohonen", 5), 0);
    EXPECT_EQ(cell.GetWeight(0), 1.0);
    EXPECT_EQ(cell.GetSourceNeuron(0), nullptr);
}

TEST(Neuron, WeightRanks) {
    struct Case {
        std::vector<double> Weights;
        int Largest, Second;
    };
    // Ties go to the lower index first ({0,0,0} gives 0, then 1), and when every weight is
    // negative both ranks stay at index 0.
    const Case cases[] = {
        {{0, 0, 0}, 0, 1},
        {{0.2, 0.7, 0.7}, 1, 2},
        {{0.9, 0.1, 0.3}, 0, 2},
        {{-0.5, -0.2}, 0, 0},
        {{-0.05, -0.5}, 0, 0},
        {{0.1, -0.05, -0.5}, 0, 1},
        {{0.3, 0.5, 0.1, 0.5}, 1, 3},
    };
    for (const Case& c : cases) {
        auto neuron = WithWeights(c.Weights);
        EXPECT_EQ(neuron->GetLargestWeightIndex(), c.Largest)
            << ::testing::PrintToString(c.Weights);
        EXPECT_EQ(neuron->GetSecondLargestWeightIndex(), c.Second)
            << ::testing::PrintToString(c.Weights);
    }
}

TEST(NeuronDeathTest, WeightOutsideTheInputsEndsTheProcess) {
    Sandbox box;
    auto neuron = WithWeights({0.5, 0.25});
    // Index 2 equals the input count, one past the last weight, and the expected log lines give
    // both that index and the maximum of 2.
    EXPECT_EXIT(neuron->GetWeight(2), testing::ExitedWithCode(1), "");
    EXPECT_EQ(box.LogText(),
              "Neuron::GetWeight() - Invalid index: 2\nNeuron::GetWeight() - Max is: 2\n");
    EXPECT_EXIT(neuron->GetWeight(-1), testing::ExitedWithCode(1), "");
}

TEST(Neuron, LayerCellsKeepWeightsWhenTheLayerGrowsItsStore) {
    // Cells of a layer view the layer's store, which grows as connections arrive; weights
    // already set must survive every growth.
    Layer map("Kohonen");
    map.CreateNeurons(KOHONEN_LAYER, 20);
    for (int i = 0; i < 5; ++i) {
        for (int n = 0; n < 20; ++n) {
            ASSERT_EQ(map.GetNeuron(n)->MakeConnection("Input", i, "Kohonen", n), 0);
            // n*100+i keeps every weight distinct, e.g. cell 7, input 3 holds 703, so a weight
            // moved to another cell or input would show.
            map.GetNeuron(n)->SetWeight(i, n * 100 + i);
        }
    }
    for (int n = 0; n < 20; ++n) {
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(map.GetNeuron(n)->GetWeight(i), n * 100 + i);
    }
}

}  // namespace
