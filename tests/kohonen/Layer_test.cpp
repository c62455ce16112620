/*
 * Checks the Layer class on its own: the values a new layer starts with, how CreateNeurons sizes a
 * Kohonen grid and its neighborhood radius, and row and column addressing on that grid. It also
 * checks that the indexed accessors refuse bad indices, the weight-space distances between cells,
 * and the per-group counts that DumpLayerGroups logs. Each case that expects a refusal runs inside
 * a Sandbox, whose LogText returns the log lines written so far. That way both the exact message
 * and its absence on silent paths are checked.
 */
#include "classlib/kohonen/Layer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "classlib/kohonen/DumpLayerGroups.h"
#include "classlib/kohonen/NeuronKohonen.h"
#include "tests/kohonen/KohonenFixtures.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(Layer, StartingValues) {
    Layer layer("Kohonen");
    EXPECT_EQ(layer.GetName(), "Kohonen");
    EXPECT_EQ(layer.GetNeighborhood(), 1);
    EXPECT_EQ(layer.GetSelected(), -1);
    EXPECT_EQ(layer.GetTrainOn(), 1);
    EXPECT_EQ(layer.GetWeightType(), "Default");
    EXPECT_EQ(layer.GetRateStart(), 0.5);
    EXPECT_EQ(layer.GetRateEnd(), 0.001);
    EXPECT_EQ(layer.GetAlpha(), 0.01);
    EXPECT_EQ(layer.GetBeta(), 0.05);
    EXPECT_EQ(layer.GetEta(), 0.05);
    EXPECT_EQ(layer.GetGain(), 1.0);
}

// For Kohonen layers the expected side is the smallest square that holds Count cells: 99 still
// needs 10, 120 needs 11. The expected radii fit side / 4 rounded down with a floor of 1: 30 gives
// 7, 10 and 11 give 2, and 2 gives 1.
TEST(Layer, CreateNeuronsSetsSideAndRadius) {
    struct Case {
        int Type, Count, Side, Neighborhood;
    };
    const Case cases[] = {
        {KOHONEN_LAYER, 100, 10, 2},
        {KOHONEN_LAYER, 99, 10, 2},
        {KOHONEN_LAYER, 900, 30, 7},
        {KOHONEN_LAYER, 4, 2, 1},
        {KOHONEN_LAYER, 120, 11, 2},
        {KOHONEN_LAYER, 1, 1, 1},
        {0, 900, 30, 1},  // a plain layer keeps its radius
        {0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        Layer layer("L");
        EXPECT_EQ(layer.CreateNeurons(c.Type, c.Count), 0);
        EXPECT_EQ(layer.GetNeuronCount(), c.Count);
        EXPECT_EQ(layer.GetSide(), c.Side) << c.Count;
        EXPECT_EQ(layer.GetNeighborhood(), c.Neighborhood) << c.Count;
        if (c.Count > 0) {
            // Only a Kohonen layer is expected to build NeuronKohonen cells, and every neuron
            // carries its own index and the layer's name.
            EXPECT_EQ(dynamic_cast<NeuronKohonen*>(layer.GetNeuron(0)) != nullptr,
                      c.Type == KOHONEN_LAYER);
            EXPECT_EQ(layer.GetNeuron(c.Count - 1)->GetIndex(), c.Count - 1);
            EXPECT_EQ(layer.GetNeuron(0)->GetLayerName(), "L");
        }
    }
    // A negative count returns -1 and logs it, while a count of zero is accepted and leaves an
    // empty layer with side 0.
    Sandbox box;
    Layer layer("L");
    EXPECT_EQ(layer.CreateNeurons(KOHONEN_LAYER, -1), -1);
    EXPECT_EQ(box.LogText(), "Layer::CreateNeurons() - Invalid count: -1\n");
}

TEST(Layer, CellAddressing) {
    Sandbox box;
    Layer map("Kohonen");
    map.CreateNeurons(KOHONEN_LAYER, 100);
    // On a side of 10, cell 37 sits at row 37 / 10 = 3 and column 37 % 10 = 7, and RCToInt and
    // IntToRC convert between the two forms.
    auto* cell = dynamic_cast<NeuronKohonen*>(map.GetNeuron(37));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetColumns(), 10);
    EXPECT_EQ(cell->GetRow(), 3);
    EXPECT_EQ(cell->GetColumn(), 7);
    EXPECT_EQ(map.RCToInt(3, 7), 37);
    int row = -1;
    int col = -1;
    map.IntToRC(37, row, col);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(col, 7);

    // Off the square: refused without a word.
    struct Refusal {
        int Row, Col;
    };
    for (Refusal r : {Refusal{0, 10}, Refusal{10, 0}, Refusal{-1, 0}, Refusal{0, -1}}) {
        EXPECT_EQ(map.RCToInt(r.Row, r.Col), -1) << r.Row << "," << r.Col;
    }
    EXPECT_EQ(box.LogText(), "");

    // 99 cells on a side of 10: the last square cell has no neuron.
    Layer short_map("Kohonen");
    short_map.CreateNeurons(KOHONEN_LAYER, 99);
    // Row 9, column 9 maps to 99, which is inside the square but not below the neuron count.
    // Unlike the off-square cases, it is refused with a log line.
    EXPECT_EQ(short_map.RCToInt(9, 8), 98);
    EXPECT_EQ(short_map.RCToInt(9, 9), -1);
    EXPECT_EQ(box.LogText(), "Layer::RCToInt() - Index (99) > NeuronCount (99). R: 9  C: 9\n");
}

TEST(Layer, IndexedAccessorsRefuseBadIndices) {
    Sandbox box;
    Layer map("Kohonen");
    map.CreateNeurons(KOHONEN_LAYER, 4);
    // Index 4 is one past the last of 4 neurons. Each refusal returns a sentinel: nullptr, -1, or
    // 0 for GetMarker, which writes no log line when it refuses.
    EXPECT_EQ(map.GetNeuronAddress(4), nullptr);
    EXPECT_EQ(map.GetNeuron(-1), nullptr);
    EXPECT_EQ(map.GetHitCount(9), -1);
    EXPECT_EQ(map.SetMarker(4, 1), -1);
    EXPECT_EQ(map.GetMarker(4), 0);
    EXPECT_EQ(map.SetMarker(3, 5), 0);
    EXPECT_EQ(map.GetMarker(3), 5);
    EXPECT_EQ(map.GetHitCount(3), 0);
    EXPECT_EQ(box.LogText(),
              "Layer::GetNeuronAddress() - Invalid Index: 4, Count: 4\n"
              "Layer::GetNeuron() - Invalid Index: -1\n"
              "Layer::GetHitCount() Invalid Index: 9  NeuronCount: 4\n"
              "Layer::SetMarker() - Invalid Index (4), NeuronCount: 4\n");
}

TEST(Layer, DistancesBetweenCells) {
    Sandbox box;
    Network net;
    kohonen_test::BuildMap(net, 3, 20);
    Layer* map = net.FindLayer("Kohonen");
    for (int i = 0; i < 20; ++i) {
        // Cell 0 is all zeros and cell 1 has only 3 at input 3 and 4 at input 7, so their distance
        // is sqrt(9 + 16) = 5.
        map->GetNeuron(0)->SetWeight(i, 0.0);
        map->GetNeuron(1)->SetWeight(i, i == 3 ? 3.0 : (i == 7 ? 4.0 : 0.0));
    }
    EXPECT_EQ(map->GetEuclideanDistance(1, 1), 0.0);
    EXPECT_EQ(map->GetEuclideanDistance(0, 1), 5.0);
    // An out-of-range index in either argument returns 0.0, and the log line names which argument
    // was bad.
    EXPECT_EQ(map->GetEuclideanDistance(9, 1), 0.0);
    EXPECT_EQ(map->GetEuclideanDistance(1, -1), 0.0);
    // The limit is expected to equal the square root of the 20 inputs taken in float and then
    // widened to double.
    EXPECT_EQ(map->GetDistanceLimit(), static_cast<double>(std::sqrt(20.0f)));
    EXPECT_EQ(box.LogText(),
              "Layer::GetEuclideanDistance() - Invalid Index 1: 9\n"
              "Layer::GetEuclideanDistance() - Invalid Index 2: -1\n");
}

TEST(DumpLayerGroups, CountsCellsPerGroupAndKeepsStrayGroupsApart) {
    Sandbox box;
    Layer map("Kohonen");
    map.CreateNeurons(KOHONEN_LAYER, 9);
    // Groups 0..999 are counted one by one, while 1000 and -1 both fall into the single outside
    // count. The listing runs up to group 11, the highest in-range group present here, and the
    // total counts all 9 cells.
    const int groups[9] = {0, 2, 2, 0, 2, 1000, -1, 11, 2};
    for (int i = 0; i < 9; ++i)
        map.GetNeuron(i)->SetGID(groups[i]);
    DumpLayerGroups(map);
    EXPECT_EQ(box.LogText(),
              "Neuron COunt = 9\nDumping Layer\n"
              "Group[  0] = 2\nGroup[  1] = 0\nGroup[  2] = 4\nGroup[  3] = 0\nGroup[  4] = 0\n"
              "Group[  5] = 0\nGroup[  6] = 0\nGroup[  7] = 0\nGroup[  8] = 0\nGroup[  9] = 0\n"
              "Group[ 10] = 0\nGroup[ 11] = 1\n"
              "Groups outside 0..999 = 2\nTotal = 9\n");
}

}  // namespace
