/*
 * Exercises the Kohonen network classes: connecting neurons by layer name, linking and propagating
 * a record, and choosing best and second-best cells. It also covers training with a square
 * neighbourhood and a falling rate, weight initialisation and normalisation, option parsing and
 * reports. Most tests build an Input layer feeding a square map with BuildMap and push records
 * with Present, which calls UpdateInputs, CalculateNet and CalculateOutput in that order. A winner
 * must be chosen with SelectBestFit before Train or IncrementSelected act on it. Diagnostics go to
 * the Sandbox log, so many tests pin exact log lines.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "classlib/kohonen/Network.h"
#include "classlib/kohonen/NeuronKohonen.h"
#include "classlib/kohonen/WeightGenerator.h"
#include "tests/kohonen/KohonenFixtures.h"
#include "tests/support/TestSupport.h"

namespace {

using kohonen_test::BuildMap;
using kohonen_test::Present;

// Per-cell neighbourhood counts build up across Train calls until ClearCounts, so callers compare
// totals before and after.
int CellsInNeighbourhood(const Layer& map) {
    int count = 0;
    for (int i = 0; i < map.GetNeuronCount(); ++i) {
        count += dynamic_cast<NeuronKohonen&>(*map.GetNeuron(i)).GetNeighborhoodCount();
    }
    return count;
}

// Makes `cell` the winner by giving it the smallest output.
void Select(Layer& map, int cell) {
    // The smallest output wins, so giving one cell 0 and all others 1 picks it; the assert stops
    // the test if it does not.
    for (int i = 0; i < map.GetNeuronCount(); ++i)
        map.GetNeuron(i)->SetOutput(i == cell ? 0 : 1);
    ASSERT_EQ(map.SelectBestFit(), cell);
}

// The cell is named "Kohonen" with index 3, and a connection whose target layer or index differs
// is refused and logged. Connections are accepted one after another up to MAX_INPUTS; beyond that
// they are refused without a log line.
TEST(Connecting, MakeConnectionRefusals) {
    Sandbox box;
    NeuronKohonen cell("Kohonen", 3, 9);
    EXPECT_EQ(cell.MakeConnection("Input", 0, "Map", 3), -1);
    EXPECT_EQ(cell.MakeConnection("Input", 0, "Kohonen", 4), -1);
    EXPECT_EQ(box.LogText(),
              "Neuron::MakeConnection() - Layer name mismatch: Map  Kohonen\n"
              "Neuron::MakeConnection() Index mismatch: 3 4\n");
    for (int i = 0; i < MAX_INPUTS; ++i)
        ASSERT_EQ(cell.MakeConnection("Input", i, "Kohonen", 3), 0);
    EXPECT_EQ(cell.MakeConnection("Input", 50, "Kohonen", 3), -1);
    EXPECT_EQ(cell.GetInputCount(), MAX_INPUTS);
    EXPECT_EQ(cell.GetInputName(49), "Input");
    EXPECT_EQ(cell.GetSourceIndex(49), 49);
}

// With two layers named Input, linking binds to the later one. A connection to a layer that does
// not exist makes LinkLayers print to stdout, not the log, yet still return 0. The layer count of
// 4 includes the duplicate name.
TEST(Connecting, LastLayerOfTheNameWinsAndMissingLayersAreReported) {
    Sandbox box;
    Network net;
    net.AddLayer("Input")->CreateNeurons(0, 2);
    Layer* second = net.AddLayer("Input");
    second->CreateNeurons(0, 2);
    Layer* map = net.AddLayer("Kohonen");
    map->CreateNeurons(KOHONEN_LAYER, 4);
    for (int n = 0; n < 4; ++n)
        map->GetNeuron(n)->MakeConnection("Input", 1, "Kohonen", n);
    Layer* orphan = net.AddLayer("Orphan");
    orphan->CreateNeurons(0, 1);
    orphan->GetNeuron(0)->MakeConnection("Nowhere", 0, "Orphan", 0);

    testing::internal::CaptureStdout();
    EXPECT_EQ(net.LinkLayers(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unable to link neuron\n");
    EXPECT_EQ(map->GetNeuron(3)->GetSourceNeuron(0), second->GetNeuron(1));
    EXPECT_EQ(map->GetLayerCount(), 4);
    EXPECT_EQ(box.LogText(), "");
}

TEST(ConnectingDeathTest, SourceAddressOutsideTheInputsEndsTheProcess) {
    Sandbox box;
    NeuronKohonen cell("Kohonen", 0, 1);
    cell.MakeConnection("Input", 0, "Kohonen", 0);
    // An index past the neuron's single connection logs a line and ends the process with status 1.
    EXPECT_EXIT(cell.SetSourceAddress(1, nullptr), testing::ExitedWithCode(1), "");
    EXPECT_EQ(box.LogText(), "Neuron::SetSourceAddress() - Invalid Index\n");
}

// A map cell's difference is weight minus input: 0 - 1 = -1 and 1 - 4 = -3. Its net is the sum of
// squared differences, and a map cell's output equals its net. An Input neuron just carries the
// record value in its input, net and output.
TEST(Propagation, RecordReachesEveryCell) {
    Sandbox box;
    Network net;
    BuildMap(net, 3, 3);
    Layer* map = net.FindLayer("Kohonen");
    for (int i = 0; i < 3; ++i)
        map->GetNeuron(4)->SetWeight(i, 0.5 * i);
    Present(net, {1.0, 2.0, 4.0});
    const Neuron& cell = *map->GetNeuron(4);
    EXPECT_EQ(cell.GetInput(2), 4.0);
    EXPECT_EQ(cell.GetDifference(0), -1.0);
    EXPECT_EQ(cell.GetDifference(2), -3.0);
    // (0 - 1)^2 + (0.5 - 2)^2 + (1 - 4)^2
    EXPECT_EQ(cell.GetNet(), 1.0 + 2.25 + 9.0);
    EXPECT_EQ(cell.GetOutput(), cell.GetNet());
    const Neuron& input = *net.FindLayer("Input")->GetNeuron(1);
    EXPECT_EQ(input.GetNet(), 2.0);
    EXPECT_EQ(input.GetOutput(), 2.0);
    EXPECT_EQ(input.GetInput(0), 2.0);

    // The absolute distance of a plain neuron accumulates its differences.
    Neuron plain("Hidden", 0, 1);
    plain.MakeConnection("Input", 0, "Hidden", 0);
    plain.MakeConnection("Input", 1, "Hidden", 0);
    plain.SetSourceAddress(0, net.FindLayer("Input")->GetNeuron(0));
    plain.SetSourceAddress(1, net.FindLayer("Input")->GetNeuron(2));
    ASSERT_EQ(plain.UpdateInputs(), 0);
    plain.CalculateAbsoluteNet();
    // Calling it twice leaves the net at one call's value while input 1's cumulative error doubles
    // to 6. So the net is recomputed on each call and the error accumulates.
    plain.CalculateAbsoluteNet();
    EXPECT_EQ(plain.GetNet(), 0.0 + 3.0);
    EXPECT_EQ(plain.GetCumulativeError(1), 6.0);
    map->GetNeuron(4)->CalculateAbsoluteNet();
    EXPECT_EQ(map->GetNeuron(4)->GetNet(), 1.0);
    EXPECT_EQ(box.LogText(), "");
}

TEST(Propagation, MissingSourceStopsTheUpdate) {
    Sandbox box;
    Network net;
    net.AddLayer("Input")->CreateNeurons(0, 1);
    Layer* map = net.AddLayer("Kohonen");
    map->CreateNeurons(KOHONEN_LAYER, 4);
    for (int n = 0; n < 4; ++n)
        map->GetNeuron(n)->MakeConnection("Input", n == 2 ? 7 : 0, "Kohonen", n);
    net.LinkLayers();
    EXPECT_EQ(net.UpdateInputs(), 1);
    EXPECT_EQ(box.LogText(),
              "Layer::GetNeuronAddress() - Invalid Index: 7, Count: 1\n"
              "Neuron::UpdateInputs() - NULL InputNeuron.\n"
              "Layer: Kohonen, UpdateInputs Error.\n");
}

TEST(Propagation, TracedCellsLogTheirInputs) {
    Sandbox box;
    Network net;
    BuildMap(net, 2, 2);
    Layer* map = net.FindLayer("Kohonen");
    // Index 3 exists on the four-cell map and 4 does not. The neuron-level TRACE option is
    // refused, so the trace lines come from the layer option. They give each input of cell 3 to
    // six decimals.
    EXPECT_EQ(map->SetLayerOption("TRACENEURON", 3, 0), 0);
    EXPECT_EQ(map->SetLayerOption("TRACENEURON", 4, 0), -1);
    EXPECT_EQ(map->GetNeuron(3)->SetNeuronOption("TRACE"), -1);
    Present(net, {0.5, 0.25});
    EXPECT_EQ(box.LogText(), "I: 3  Inp: 0  V: 0.500000\nI: 3  Inp: 1  V: 0.250000\n");
}

TEST(Propagation, WritingOneCellLeavesTheOthers) {
    Network net;
    BuildMap(net, 2, 2);
    Layer* map = net.FindLayer("Kohonen");
    Present(net, {0.5, 0.25});
    // Each cell holds its own copy of its inputs, so writing one leaves the others alone until the
    // next Present overwrites it.
    map->GetNeuron(1)->AcceptInput(9.0);
    EXPECT_EQ(map->GetNeuron(1)->GetInput(0), 9.0);
    EXPECT_EQ(map->GetNeuron(0)->GetInput(0), 0.5);
    EXPECT_EQ(map->GetNeuron(2)->GetInput(0), 0.5);
    Present(net, {0.75, 0.25});
    EXPECT_EQ(map->GetNeuron(1)->GetInput(0), 0.75);
}

TEST(BestFit, TiesKeepTheEarlierCell) {
    Sandbox box;
    Layer map("Kohonen");
    map.CreateNeurons(KOHONEN_LAYER, 16);
    map.SetMatrixInfo(4, 4);
    struct Case {
        std::vector<int> Lowest;  // cells given the smallest output
        int Best;
    };
    // Among equal smallest outputs the lowest index wins. With no cell lowered, all sixteen tie
    // and cell 0 wins.
    for (const Case& c : {Case{{5, 9}, 5}, Case{{15, 3, 12}, 3}, Case{{0, 1}, 0}, Case{{}, 0}}) {
        for (int i = 0; i < 16; ++i)
            map.GetNeuron(i)->SetOutput(2.0);
        for (int cell : c.Lowest)
            map.GetNeuron(cell)->SetOutput(1.0);
        EXPECT_EQ(map.SelectBestFit(), c.Best);
        EXPECT_EQ(map.GetSelected(), c.Best);
    }
    // SWITCH 1 makes SelectBestFit log the selected cell as "SN:".
    map.SetLayerOption("SWITCH", 1, 0);
    map.SelectBestFit();
    EXPECT_EQ(box.LogText(), "SN: 0\n");
}

// An input layer answers 0 to both selections. A plain layer answers -1 and logs. A Kohonen layer
// whose matrix does not match its side (4 x 5), or that needs more cells than it has (100 of 99),
// also answers -1 and logs.
TEST(BestFit, LayersThatCannotAnswer) {
    Sandbox box;
    Layer input("Input");
    input.CreateNeurons(0, 4);
    EXPECT_EQ(input.SelectBestFit(), 0);
    EXPECT_EQ(input.SelectSecondBest(), 0);
    Layer plain("Hidden");
    plain.CreateNeurons(0, 4);
    EXPECT_EQ(plain.SelectBestFit(), -1);
    Layer wide("Kohonen");
    wide.CreateNeurons(KOHONEN_LAYER, 16);
    wide.SetMatrixInfo(4, 5);
    EXPECT_EQ(wide.SelectBestFit(), -1);
    Layer short_map("Kohonen");
    short_map.CreateNeurons(KOHONEN_LAYER, 99);
    short_map.SetMatrixInfo(10, 10);
    EXPECT_EQ(short_map.SelectBestFit(), -1);
    EXPECT_EQ(box.LogText(),
              "Layer::SelectBestFit() Did not return valid index\n"
              "Layer::SelectBestFit() - Matrix 4 x 5 does not fit the map (Side 4, NeuronCount "
              "16)\n"
              "Layer::SelectBestFit() - Matrix 10 x 10 does not fit the map (Side 10, "
              "NeuronCount 99)\n");
}

TEST(BestFit, SecondBestAndTopologicalError) {
    Layer map("Kohonen");
    map.CreateNeurons(KOHONEN_LAYER, 100);
    map.SetMatrixInfo(10, 10);
    struct Case {
        int BestRow, BestCol, SecondRow, SecondCol, Error;
    };
    // The second-best cell counts as a neighbour (error 0) when it is one step away in any of
    // eight directions, diagonals included. (3,3) to (5,3) is two rows apart, giving 1, and (0,0)
    // to (9,9) gives 1 because edges do not wrap.
    const Case cases[] = {
        {3, 3, 4, 4, 0}, {3, 3, 5, 3, 1}, {3, 3, 3, 3 + 1, 0},
        {3, 3, 2, 1, 1}, {0, 0, 9, 9, 1}, {0, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 100; ++i)
            map.GetNeuron(i)->SetOutput(5.0);
        const int best = map.RCToInt(c.BestRow, c.BestCol);
        const int second = map.RCToInt(c.SecondRow, c.SecondCol);
        map.GetNeuron(best)->SetOutput(1.0);
        map.GetNeuron(second)->SetOutput(2.0);
        ASSERT_EQ(map.SelectBestFit(), best);
        EXPECT_EQ(map.SelectSecondBest(), second);
        EXPECT_EQ(map.TopologicalError(), c.Error) << c.SecondRow << "," << c.SecondCol;
        // SelectSecondBest leaves the selected cell unchanged.
        EXPECT_EQ(map.GetSelected(), best);
    }
    // With cell 0 selected the search starts from cell 1.
    for (int i = 0; i < 100; ++i)
        map.GetNeuron(i)->SetOutput(5.0);
    map.GetNeuron(0)->SetOutput(1.0);
    map.SelectBestFit();
    EXPECT_EQ(map.SelectSecondBest(), 1);
}

class Training : public ::testing::Test {
  protected:
    void SetUp() override {
        // A 10 x 10 map of two inputs with 1000 planned steps. The (0, 0) record gives every cell
        // inputs before the first Train.
        BuildMap(Net, 10, 2);
        Map = Net.FindLayer("Kohonen");
        Map->SetLayerOption("TOTALITERATIONS", "1000");
        Present(Net, {0.0, 0.0});
    }
    Sandbox Box;
    Network Net;
    Layer* Map = nullptr;
};

// NEIGHBORCOUNT 0 shrinks the radius after every step. The radius never goes below 1, so the
// squares cover 5 x 5 = 25, then 3 x 3 = 9, then 9 cells.
TEST_F(Training, RadiusShrinksEveryNeighborCountPlusOneSteps) {
    Map->SetLayerOption("NEIGHBORHOOD", "2");
    Map->SetLayerOption("NEIGHBORCOUNT", "0");
    ASSERT_EQ(Map->GetTrainCount(), 0);
    const int cell = Map->RCToInt(5, 5);
    std::vector<int> updated;
    for (int step = 0; step < 3; ++step) {
        Select(*Map, cell);
        const int before = CellsInNeighbourhood(*Map);
        ASSERT_EQ(Map->Train(), 0);
        updated.push_back(CellsInNeighbourhood(*Map) - before);
    }
    // Radii 2, 1, 1.
    EXPECT_EQ(updated, (std::vector<int>{25, 9, 9}));
    EXPECT_EQ(Map->GetNeighborhood(), 1);
}

TEST_F(Training, SquareNeighbourhoodIsClippedAtTheEdge) {
    Map->SetLayerOption("NEIGHBORHOOD", "2");
    // NEIGHBORCOUNT 100 keeps the radius at 2 for all four cases. The 5 x 5 square is clipped at
    // the edges: at (0,0) to 3 x 3 = 9, at (9,4) to 3 x 5 = 15, and at (1,9) to 4 x 3 = 12.
    Map->SetLayerOption("NEIGHBORCOUNT", "100");
    struct Case {
        int Row, Col, Cells;
    };
    for (const Case& c : {Case{0, 0, 9}, Case{5, 5, 25}, Case{9, 4, 15}, Case{1, 9, 12}}) {
        Map->ClearCounts();
        for (int i = 0; i < 100; ++i) {
            Map->GetNeuron(i)->SetWeight(0, 1.0);
            Map->GetNeuron(i)->SetWeight(1, 1.0);
        }
        Select(*Map, Map->RCToInt(c.Row, c.Col));
        ASSERT_EQ(Map->Train(), 0);
        EXPECT_EQ(CellsInNeighbourhood(*Map), c.Cells);
        for (int i = 0; i < 100; ++i) {
            int row = 0;
            int col = 0;
            Map->IntToRC(i, row, col);
            const bool inside = std::abs(row - c.Row) <= 2 && std::abs(col - c.Col) <= 2;
            const auto& cell = dynamic_cast<const NeuronKohonen&>(*Map->GetNeuron(i));
            EXPECT_EQ(cell.GetNeighborhoodCount(), inside ? 1 : 0) << i;
            // Every cell of the square moves by the same rate towards the record (0, 0).
            EXPECT_EQ(cell.GetWeight(0), inside ? 1.0 + Map->GetRate() * (0.0 - 1.0) : 1.0) << i;
        }
        // Only the winner's hit count rises; its neighbours gain only a neighbourhood count.
        EXPECT_EQ(Map->GetHitCount(Map->RCToInt(c.Row, c.Col)), 1);
    }
}

// A map one cell short of its square: the rows that lie on the neurons move as a run, the row
// that reaches past the last neuron still skips the missing cell and says so.
TEST(ShortMapTraining, TheMissingCellIsSkippedAndLogged) {
    // Winner 88 is row 8, column 8. Radius 1 covers rows and columns 7 to 9, nine cells, but cell
    // 99 does not exist. So eight cells are counted, and RCToInt logs the missing cell once.
    Sandbox box;
    Layer map("Kohonen");
    map.CreateNeurons(KOHONEN_LAYER, 99);  // side 10, cell 99 missing
    map.SetMatrixInfo(10, 9);
    map.SetLayerOption("TOTALITERATIONS", "10");
    map.SetLayerOption("NEIGHBORHOOD", "1");
    Select(map, 88);
    ASSERT_EQ(map.Train(), 0);
    EXPECT_EQ(CellsInNeighbourhood(map), 8);
    for (int cell : {77, 79, 87, 89, 97, 98}) {
        EXPECT_EQ(dynamic_cast<NeuronKohonen&>(*map.GetNeuron(cell)).GetNeighborhoodCount(), 1)
            << cell;
    }
    EXPECT_EQ(box.LogText(), "Layer::RCToInt() - Index (99) > NeuronCount (99). R: 9  C: 9\n");
}

TEST_F(Training, RateFallsLinearlyOverTotalIterations) {
    Select(*Map, 0);
    Map->Train();
    // The rate falls linearly, rate = 0.5 - (t / T)(0.5 - 0.001). After step 1 of 1000 it is
    // 0.499501, and after step 1000 it is exactly 0.001.
    EXPECT_EQ(Map->GetRate(), 0.5 - (1.0 / 1000.0) * (0.5 - 0.001));
    EXPECT_DOUBLE_EQ(Map->GetRate(), 0.499501);
    for (int step = 2; step <= 1000; ++step)
        Map->Train();
    EXPECT_EQ(Map->GetCumulative(), 1000);
    EXPECT_DOUBLE_EQ(Map->GetRate(), 0.001);
    EXPECT_EQ(Map->GetTrainCalls(), 1000);
    EXPECT_EQ(Map->GetHitCount(0), 1000);
}

TEST_F(Training, RefusalsAndSwitches) {
    // Training off: nothing is counted.
    EXPECT_EQ(Map->SetLayerOption("TRAIN", "OFF"), 0);
    Select(*Map, 3);
    EXPECT_EQ(Map->Train(), 0);
    EXPECT_EQ(Map->GetTrainCalls(), 0);
    EXPECT_EQ(Map->GetHitCount(3), 0);
    EXPECT_EQ(Map->SetLayerOption("TRAIN", "on"), -1);
    EXPECT_EQ(Map->GetTrainOn(), 0);
    EXPECT_EQ(Map->SetLayerOption("TRAIN", "ON"), 0);

    // No planned steps: the rate cannot be worked out.
    Map->SetLayerOption("TOTALITERATIONS", "0");
    EXPECT_EQ(Map->Train(), -1);
    EXPECT_EQ(Map->GetHitCount(3), 0);
    EXPECT_EQ(Map->GetCumulative(), 0);
    EXPECT_EQ(Map->GetTrainCalls(), 1);
    Map->SetLayerOption("TOTALITERATIONS", "1000");

    // A matrix wider than the map.
    Map->SetMatrixInfo(10, 11);
    EXPECT_EQ(Map->Train(), -1);
    Map->SetMatrixInfo(10, 10);

    // A selection outside the scanned matrix.
    Map->SetMatrixInfo(3, 3);
    Select(*Map, 2);
    Map->GetNeuron(55)->SetOutput(-1.0);
    Map->SetMatrixInfo(10, 10);
    ASSERT_EQ(Map->SelectBestFit(), 55);
    Map->SetMatrixInfo(3, 3);
    EXPECT_EQ(Map->Train(), 0);
    EXPECT_EQ(Map->GetHitCount(55), 0);

    // A plain layer counts the call and says so.
    Layer plain("Hidden");
    plain.CreateNeurons(0, 4);
    EXPECT_EQ(plain.Train(), 0);
    EXPECT_EQ(plain.GetTrainCalls(), 1);

    EXPECT_EQ(Box.LogText(),
              "Training is OFF\n"
              "Invalid training option\n"
              "Training is ON\n"
              "Layer::Train() - TotalIterations (0) must be positive, not training\n"
              "Layer::Train() - Matrix 10 x 11 does not fit the map (Side 10, NeuronCount 100)\n"
              "Layer::Train() - No hit\n"
              "Layer::Train() - Error\n");
}

TEST_F(Training, NetworkTrainsEveryLayerButTheInputLayer) {
    Select(*Map, 7);
    // The network-wide call returns 0 and keeps the map's selection, cell 7. Network Train skips
    // the Input layer, whose call count stays 0.
    EXPECT_EQ(Net.SelectBestFit(), 0);
    EXPECT_EQ(Map->GetSelected(), 7);
    EXPECT_EQ(Net.Train(), 0);
    EXPECT_EQ(Map->GetHitCount(7), 1);
    EXPECT_EQ(Net.FindLayer("Input")->GetTrainCalls(), 0);
}

TEST_F(Training, IncrementSelectedCountsWithoutLearning) {
    // IncrementSelected counts a hit and a neighbourhood but changes no weight, rate or cumulative
    // count. At (0,5) on the top edge, radius 1 covers 2 x 3 = 6 cells.
    Map->SetLayerOption("NEIGHBORHOOD", "1");
    Select(*Map, Map->RCToInt(0, 5));
    Map->IncrementSelected();
    EXPECT_EQ(Map->GetHitCount(5), 1);
    EXPECT_EQ(CellsInNeighbourhood(*Map), 6);
    EXPECT_EQ(Map->GetNeuron(5)->GetWeight(0), 1.0);
    EXPECT_EQ(Map->GetCumulative(), 0);
    EXPECT_EQ(Map->GetRate(), 0.0);
    Map->ClearCounts();
    EXPECT_EQ(Map->GetHitCount(5), 0);
    EXPECT_EQ(CellsInNeighbourhood(*Map), 0);

    // Cell 5 lies outside a 1 x 5 matrix, so the bump fails. A plain layer refuses the call and
    // logs that it is not a Kohonen layer.
    Map->SetMatrixInfo(1, 5);
    Map->IncrementSelected();
    Layer plain("Hidden");
    plain.CreateNeurons(0, 4);
    plain.IncrementSelected();
    EXPECT_EQ(Box.LogText(),
              "Layer::IncrementSelected() - Bump failure\n"
              "Layer::IncrementSelected() - Not a Kohonen layer\n");
}

// Each new thread starts the shared draw sequence from the same point, so both threads see the
// same first draws. Each RANDOM weight is the draw modulo 512 over 512: 18467 % 512 = 35 and 6334
// % 512 = 190.
TEST(Weights, GeneratorStartsTheSameInEveryThread) {
    std::vector<int> draws;
    std::vector<double> weights;
    std::thread fresh([&] {
        for (int i = 0; i < 3; ++i)
            draws.push_back(NextWeightDraw());
    });
    fresh.join();
    EXPECT_EQ(draws, (std::vector<int>{41, 18467, 6334}));

    std::thread training([&] {
        Network net;
        BuildMap(net, 2, 3);
        net.FindLayer("Kohonen")->SetWeightType("RANDOM");
        net.InitWeights();
        for (int i = 0; i < 3; ++i)
            weights.push_back(net.FindLayer("Kohonen")->GetNeuron(0)->GetWeight(i));
    });
    training.join();
    EXPECT_EQ(weights, (std::vector<double>{41.0 / 512, 35.0 / 512, 190.0 / 512}));
}

TEST(Weights, ACallersGeneratorIgnoresWhatTheThreadDrew) {
    // These seven draws move only this thread's sequence. A generator seeded with FIRST_STATE
    // still gives the fresh-thread weights, and any other seed gives different ones.
    for (int i = 0; i < 7; ++i)
        NextWeightDraw();
    const auto firstWeights = [](std::uint32_t seed) {
        Network net;
        BuildMap(net, 2, 3);
        Layer* map = net.FindLayer("Kohonen");
        map->SetWeightType("RANDOM");
        WeightGenerator draws(seed);
        map->InitWeights(draws);
        std::vector<double> weights;
        for (int i = 0; i < 3; ++i)
            weights.push_back(map->GetNeuron(0)->GetWeight(i));
        return weights;
    };
    EXPECT_EQ(firstWeights(WeightGenerator::FIRST_STATE),
              (std::vector<double>{41.0 / 512, 35.0 / 512, 190.0 / 512}));
    EXPECT_NE(firstWeights(2), firstWeights(WeightGenerator::FIRST_STATE));
}

TEST(Weights, KindsAndNormalisation) {
    Sandbox box;
    Network net;
    BuildMap(net, 2, 2);
    Layer* map = net.FindLayer("Kohonen");
    // The default type is unknown to every cell. InitWeights still returns 0, and each of the four
    // cells logs one line.
    EXPECT_EQ(map->InitWeights(), 0);  // "Default" is no kind
    map->SetWeightType("ONE");
    map->InitWeights();
    EXPECT_EQ(map->GetNeuron(0)->GetWeight(1), 1.0);
    map->SetWeightType("A weight type that runs on");
    // Weight type names are cut to their first 19 characters.
    EXPECT_EQ(map->GetWeightType(), "A weight type that ");
    EXPECT_EQ(map->GetWeightType().size(), 19u);

    Neuron& cell = *map->GetNeuron(0);
    cell.SetWeight(0, 3.0);
    cell.SetWeight(1, 4.0);
    // The weights are divided by the vector's length: (3, 4) has length 5 and becomes (0.6, 0.8).
    // A vector as short as 0.0005 is left as it was.
    cell.NormalizeWeights();
    EXPECT_EQ(cell.GetWeight(0), 0.6);
    EXPECT_EQ(cell.GetWeight(1), 0.8);
    cell.SetWeight(0, 0.0005);
    cell.SetWeight(1, 0.0);
    cell.NormalizeWeights();
    EXPECT_EQ(cell.GetWeight(0), 0.0005);

    std::string expected;
    for (int i = 0; i < 4; ++i)
        expected += "Neuron::InitWeights() - UNKNOWN WEIGHT TYPE: Default\n";
    EXPECT_EQ(box.LogText(), expected);
}

TEST(Weights, LayerNormalisesItsOutputs) {
    Sandbox box;
    Layer map("Kohonen");
    map.CreateNeurons(KOHONEN_LAYER, 4);
    const double outputs[4] = {3.0, 0.0, 4.0, 0.0};
    for (int i = 0; i < 4; ++i)
        map.GetNeuron(i)->SetOutput(outputs[i]);
    // The layer scales its outputs by their length, as NormalizeWeights does for weights. When the
    // length is too small it returns -1 and logs, and the tiny output then reads 0.0.
    EXPECT_EQ(map.Normalize(), 0);
    EXPECT_EQ(map.GetNeuron(0)->GetOutput(), 0.6);
    EXPECT_EQ(map.GetNeuron(2)->GetOutput(), 0.8);
    for (int i = 0; i < 4; ++i)
        map.GetNeuron(i)->SetOutput(i == 1 ? 1e-11 : 0.0);
    EXPECT_EQ(map.Normalize(), -1);
    EXPECT_EQ(map.GetNeuron(1)->GetOutput(), 0.0);
    EXPECT_EQ(box.LogText(), "Layer::Normalize() - Too small: 0.000000\n");
}

TEST(Options, TextValuesReadTheLongestNumber) {
    Sandbox box;
    Layer map("Kohonen");
    map.CreateNeurons(KOHONEN_LAYER, 4);
    struct Case {
        const char* Keyword;
        const char* Value;
    };
    // A text value is read as its longest leading number. "2.5x" gives 2.5, "abc" gives 0, "1500.9
    // steps" gives 1500, "3.9" gives 3 and "-2.7" gives -2, because integer options truncate
    // towards zero. Unknown keywords, and a lowercase keyword, are accepted with no effect; "gain"
    // leaves the gain at 2.5. Only GAIN and ETA log their values.
    const Case cases[] = {
        {"GAIN", "2.5x"},          {"ETA", "abc"},    {"TOTALITERATIONS", "1500.9 steps"},
        {"BETA", "-0.25"},         {"ALPHA", "1e-3"}, {"NEIGHBORHOOD", "3.9"},
        {"NEIGHBORCOUNT", "-2.7"}, {"UNKNOWN", "7"},  {"gain", "9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(map.SetLayerOption(c.Keyword, c.Value), 0) << c.Keyword;
    EXPECT_EQ(map.GetGain(), 2.5);
    EXPECT_EQ(map.GetEta(), 0.0);
    EXPECT_EQ(map.GetTotalIterations(), 1500);
    EXPECT_EQ(map.GetBeta(), -0.25);
    EXPECT_EQ(map.GetAlpha(), 1e-3);
    EXPECT_EQ(map.GetNeighborhood(), 3);
    EXPECT_EQ(map.GetNeighborCount(), -2);
    // Out of an int's range: held at its ends rather than wrapped.
    map.SetLayerOption("TOTALITERATIONS", "99999999999");
    EXPECT_EQ(map.GetTotalIterations(), 2147483647);
    map.SetLayerOption("NEIGHBORHOOD", "nan");
    // "nan" gives no usable number, and the neighbourhood becomes 0.
    EXPECT_EQ(map.GetNeighborhood(), 0);

    // In the numeric form TRACE accepts 4, but SWITCH refuses 4. SWITCH 1 is accepted whatever the
    // third value, and an unknown keyword returns -1.
    EXPECT_EQ(map.SetLayerOption("TRACE", 4), 0);
    EXPECT_EQ(map.GetTrace(), 4);
    EXPECT_EQ(map.SetLayerOption("SWITCH", 4), -1);
    EXPECT_EQ(map.SetLayerOption("SWITCH", 1, 99), 0);
    EXPECT_EQ(map.GetSwitch(), 1);
    EXPECT_EQ(map.SetLayerOption("OTHER", 1, 0), -1);
    EXPECT_EQ(box.LogText(), "Setting GAIN to 2.500000\nSetting ETA to 0.000000\n");
}

TEST(Reports, ErrorsAndInputs) {
    Sandbox box;
    Network net;
    BuildMap(net, 2, 2);
    Layer* map = net.FindLayer("Kohonen");
    Present(net, {1.0, 0.0});
    for (int i = 0; i < 4; ++i)
        map->GetNeuron(i)->SetActual(i);
    // An anonymous temporary file, read back after rewind, captures the reports.
    std::FILE* out = std::tmpfile();
    // Every cell is at distance 0^2 + 1^2 = 1 from (1, 0).
    EXPECT_EQ(map->ReportErrors(out), 1.0 + 0.0 + 1.0 + 2.0);
    net.ReportInputs(out);
    std::rewind(out);
    std::string text(2000, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), out));
    std::fclose(out);
    EXPECT_EQ(text,
              "Act: 0.000000  Calculated: 1.000000\nAct: 1.000000  Calculated: 1.000000\n"
              "Act: 2.000000  Calculated: 1.000000\nAct: 3.000000  Calculated: 1.000000\n"
              "Neuron 0 Input 1.000000\nNeuron 1 Input 0.000000\n"
              "Neuron 0 Input 1.000000\nNeuron 1 Input 1.000000\n"
              "Neuron 2 Input 1.000000\nNeuron 3 Input 1.000000\n");

    // The input layer is left out; a map cell accumulates nothing.
    net.ReportCumulativeErrors();
    EXPECT_EQ(box.LogText(),
              "NI: 0 CE: 0.000000\nNI: 0 CE: 0.000000\nNI: 1 CE: 0.000000\nNI: 1 CE: 0.000000\n"
              "NI: 2 CE: 0.000000\nNI: 2 CE: 0.000000\nNI: 3 CE: 0.000000\nNI: 3 CE: 0.000000\n");
}

}  // namespace
