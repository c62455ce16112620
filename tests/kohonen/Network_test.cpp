/*
 * Checks loading and saving of a network block: a length-prefixed signature followed by layer
 * records built field by field with Bytes, where Mark names positions that PatchInt later
 * overwrites. Load must read exactly the block from a ByteReader placed inside a larger buffer,
 * and Serialize must write the same bytes back. Broken fields and truncations must fail with -1
 * and a log line while keeping the layers read so far, and a bad signature ends the process.
 * Separate tests cover file open failures, layer lookup by name and index, and the limits on layer
 * count and name length.
 */
#include "classlib/kohonen/Network.h"

#include <gtest/gtest.h>

#include "classlib/base/ByteReader.h"
#include "classlib/kohonen/NeuronKohonen.h"
#include "tests/kohonen/KohonenFixtures.h"
#include "tests/support/TestSupport.h"

namespace {

using kohonen_test::Bytes;

// A two-layer network block: "Input" with two plain neurons, and a 2 x 2 "Kohonen" map whose
// cells read both inputs. The stored Neighborhood (7) and TrainCount (5) differ from what
// CreateNeurons works out for 4 cells (1 and 0); cell 2 holds a negative weight.
Bytes NetBlock() {
    Bytes b;
    // The signature is a length of 12 followed by 13 raw bytes: the text with its terminating NUL.
    b.Int(12).Raw(std::string("NetSignature", 13)).Mark("layers").Int(2);
    b.Mark("input name").Text("Input");
    b.Mark("input weight type").Text("Default");
    b.Mark("input count").Int(2).Int(0);     // neurons, Type
    b.Int(0).Int(0).Int(1);                  // TrainCount, NeighborCount, Neighborhood
    b.Double(0.01).Double(0.05);             // Alpha, Beta
    b.Int(0).Int(0).Int(0).Int(0);           // MatrixRows, MatrixCols, Cumulative, TotalIterations
    b.Mark("input neuron 0").Int(0).Int(0);  // InputCount, HitCount
    // The second input neuron, with no inputs and no hits.
    b.Int(0).Int(0);
    b.Mark("map name").Text("Kohonen");
    b.Text("RANDOM");
    b.Mark("map count").Int(4).Int(4);
    // TrainCount, NeighborCount and Neighborhood, then Alpha, Beta, MatrixRows, MatrixCols,
    // Cumulative and TotalIterations, in the same order as the input layer's record.
    b.Int(5).Int(3).Int(7);
    b.Double(0.25).Double(0.75);
    b.Int(2).Int(2).Int(123).Int(1000);
    const double weights[4][2] = {{0.125, 0.5}, {0.25, 0.75}, {-0.5, 1.0}, {0.0, 0.0625}};
    for (int n = 0; n < 4; ++n) {
        if (n == 1)
            b.Mark("cell 1");
        b.Int(2).Int(10 + n).Int(20 + n).Int(n % 2);  // InputCount, HitCount, NbhCount, GID
        if (n == 1)
            b.Mark("cell 1 entry 0");
        // Each input entry is the source layer name, the source neuron index and the weight.
        b.Text("Input").Int(0).Double(weights[n][0]);
        b.Text("Input").Int(1).Double(weights[n][1]);
    }
    b.Mark("end");
    return b;
}

TEST(NetBlock, LoadsFromTheMiddleOfAFileAndWritesTheSameBytes) {
    Sandbox box;
    Bytes block = NetBlock();
    // Embedded between other blocks, as in a visualization file.
    std::vector<std::uint8_t> file = {0xAA, 0xBB, 0xCC};
    file.insert(file.end(), block.Data.begin(), block.Data.end());
    file.push_back(0xDD);
    // The reader starts 3 bytes into the buffer, so Position counts from the block's start, and
    // the trailing byte must remain unread.
    ByteReader reader(std::span<const std::uint8_t>(file).subspan(3));

    Network net;
    ASSERT_EQ(net.Load(reader), 0);
    EXPECT_EQ(reader.Position(), block.Data.size());
    EXPECT_EQ(reader.Remaining(), 1u);

    ASSERT_EQ(net.GetLayerCount(), 2);
    EXPECT_EQ(net.GetInputCount(), 2);
    Layer* map = net.FindLayer("Kohonen");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetWeightType(), "RANDOM");
    EXPECT_EQ(map->GetNeuronCount(), 4);
    EXPECT_EQ(map->GetSide(), 2);
    EXPECT_EQ(map->GetTrainCount(), 5);
    EXPECT_EQ(map->GetNeighborCount(), 3);
    EXPECT_EQ(map->GetNeighborhood(), 7);
    EXPECT_EQ(map->GetAlpha(), 0.25);
    EXPECT_EQ(map->GetBeta(), 0.75);
    EXPECT_EQ(map->GetMatrixRows(), 2);
    EXPECT_EQ(map->GetMatrixCols(), 2);
    EXPECT_EQ(map->GetCumulative(), 123);
    EXPECT_EQ(map->GetTotalIterations(), 1000);
    // Not stored: back to their starting values.
    EXPECT_EQ(map->GetSelected(), -1);
    EXPECT_EQ(map->GetTrainOn(), 1);
    EXPECT_EQ(map->GetRate(), 0.0);

    auto* cell = dynamic_cast<NeuronKohonen*>(map->GetNeuron(2));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetInputCount(), 2);
    // Cell 2 carries HitCount 10 + 2 = 12, neighborhood count 20 + 2 = 22 and GID 2 % 2 = 0, as
    // NetBlock wrote them.
    EXPECT_EQ(cell->GetHitCount(), 12);
    EXPECT_EQ(cell->GetNeighborhoodCount(), 22);
    EXPECT_EQ(cell->GetGID(), 0);
    EXPECT_EQ(cell->GetWeight(0), -0.5);
    EXPECT_EQ(cell->GetWeight(1), 1.0);
    EXPECT_EQ(cell->GetInputName(1), "Input");
    EXPECT_EQ(cell->GetSourceIndex(1), 1);
    EXPECT_EQ(map->GetNeuron(3)->GetGID(), 1);
    // The negative weight is only logged and loads unchanged.
    EXPECT_EQ(box.LogText(), "Neuron::Load() Read neg weight: -0.500000\n");

    ByteWriter writer;
    EXPECT_EQ(net.Serialize(writer), 0);
    // Equality with the original block shows that the unstored fields, such as Selected and Rate,
    // leave no trace in the output. It also shows the logged negative weight is written back as it
    // was read.
    EXPECT_EQ(std::vector<std::uint8_t>(writer.Bytes().begin(), writer.Bytes().end()), block.Data);
    EXPECT_EQ(box.LogText(),
              "Neuron::Load() Read neg weight: -0.500000\n"
              "NeuronKohonen::Serialize() - Writing neg weight. ind 2 w: 0  v: -0.500000\n");
}

TEST(NetBlock, SegmentNumbersReachTheSavedFile) {
    Sandbox box;
    Network net;
    Bytes block = NetBlock();
    ByteReader reader(block.Data);
    ASSERT_EQ(net.Load(reader), 0);
    // A GID set after loading must survive SaveNet and LoadNet through a file, along with the
    // weights.
    net.FindLayer("Kohonen")->GetNeuron(0)->SetGID(17);
    ASSERT_EQ(net.SaveNet("map.net"), 0);
    Network again;
    ASSERT_EQ(again.LoadNet("map.net"), 0);
    EXPECT_EQ(again.FindLayer("Kohonen")->GetNeuron(0)->GetGID(), 17);
    EXPECT_EQ(again.FindLayer("Kohonen")->GetNeuron(0)->GetWeight(1), 0.5);
}

// One field broken at a time: each is refused as a load error with its log line, and the
// layers read before the break stay.
TEST(NetBlock, BrokenFieldsAreLoadErrors) {
    struct Case {
        const char* Mark;
        std::int32_t Value;
        const char* Line;
        int LayersKept;
    };
    // LayersKept is the number of layers the network holds after the failure. A fault in the layer
    // count or a layer name leaves no layer for that record, while a fault inside Layer::Load or a
    // neuron keeps the layer being read, so a broken map keeps both layers.
    const Case cases[] = {
        {"layers", 2001, "Network::Load() - Invalid Layer Count (2001) in net file.\n", 0},
        {"layers", -1, "Network::Load() - Invalid Layer Count (-1) in net file.\n", 0},
        {"input name", 101, "Network::Load() - Invalid layer name length (101) in net file.\n", 0},
        {"input weight type", 21, "Layer::Load() - Invalid weight type length (21) in net file.\n",
         1},
        {"input count", 0, "Layer::Load() - Invalid Neuron Count (0) in net file.\n", 1},
        {"input count", -3, "Layer::Load() - Invalid Neuron Count (-3) in net file.\n", 1},
        {"map count", 1000000000,
         "Layer::Load() - Neuron Count (1000000000) exceeds what is left of the net file.\n", 2},
        {"input neuron 0", 51, "Neuron::Load() - Invalid Input Count (51) in net file.\n", 1},
        {"cell 1", 51, "NeuronKohonen::Load() - Invalid Input Count (51) in net file.\n", 2},
        {"cell 1 entry 0", 101,
         "NeuronKohonen::Load() - Invalid input name length (101) in net file.\n", 2},
        {"cell 1 entry 0", -1,
         "NeuronKohonen::Load() - Invalid input name length (-1) in net file.\n", 2},
    };
    for (const Case& c : cases) {
        Sandbox box;
        Bytes block = NetBlock();
        // Overwrites the integer at the named mark with Value, leaving every other byte as
        // NetBlock built it.
        block.PatchInt(c.Mark, c.Value);
        ByteReader reader(block.Data);
        Network net;
        EXPECT_EQ(net.Load(reader), -1) << c.Mark << " " << c.Value;
        EXPECT_EQ(net.GetLayerCount(), c.LayersKept) << c.Mark << " " << c.Value;
        const std::string log = box.LogText();
        EXPECT_NE(log.find(c.Line), std::string::npos) << log;
        // When a layer was kept, Network::Load also names the failing layer by its zero-based
        // number.
        if (c.LayersKept > 0) {
            EXPECT_NE(log.find("Network::Load() Layer #" + std::to_string(c.LayersKept - 1) +
                               ", Error on Load\n"),
                      std::string::npos)
                << log;
        }
    }
}

TEST(NetBlock, EveryTruncationIsALoadError) {
    Bytes block = NetBlock();
    // From just past the signature to one byte short of the end.
    for (std::size_t size = 17; size < block.Data.size(); ++size) {
        Sandbox box;
        std::vector<std::uint8_t> cut(block.Data.begin(), block.Data.begin() + long(size));
        ByteReader reader(cut);
        Network net;
        ASSERT_EQ(net.Load(reader), -1) << size;
        // Neuron records cut short show first as a count the bytes left cannot hold.
        const std::string log = box.LogText();
        EXPECT_TRUE(log.find("Unexpected end of net file.\n") != std::string::npos ||
                    log.find("exceeds what is left of the net file.\n") != std::string::npos)
            << size << ": " << log;
    }
}

TEST(NetBlockDeathTest, BadSignatureEndsTheProcess) {
    Sandbox box;
    Bytes length = NetBlock();
    // Changing the first byte alters the stored signature length.
    length.Data[0] = 13;
    EXPECT_EXIT(
        {
            ByteReader reader(length.Data);
            Network().Load(reader);
        },
        testing::ExitedWithCode(1), "");
    // The log line written before the exit is still seen by this Sandbox, and the later check
    // shows that the lines accumulate.
    EXPECT_EQ(box.LogText(), "Network::Load() - Signature length mismatch\n");

    Bytes text = NetBlock();
    // Byte 4 is the first signature byte, so the length check passes and the text check fails.
    text.Data[4] = 'n';
    EXPECT_EXIT(
        {
            ByteReader reader(text.Data);
            Network().Load(reader);
        },
        testing::ExitedWithCode(1), "");
    EXPECT_EQ(box.LogText(),
              "Network::Load() - Signature length mismatch\n"
              "Network::Load() - Signature mismatch\n");
}

TEST(NetFile, UnopenablePathsAreLogged) {
    Sandbox box;
    Network net;
    // Neither path can be opened, so each call returns -1 and logs the path.
    EXPECT_EQ(net.SaveNet("missing/dir/out.net"), -1);
    EXPECT_EQ(net.LoadNet("missing/in.net"), -1);
    EXPECT_EQ(box.LogText(),
              "Can't open output file: missing/dir/out.net\n"
              "Can't open input file: missing/in.net\n");
}

TEST(Network, LayerLookups) {
    Sandbox box;
    Network net;
    Layer* first = net.AddLayer("input");
    Layer* map = net.AddLayer("Kohonen");
    Layer* second = net.AddLayer("Kohonen");
    first->CreateNeurons(0, 3);
    map->CreateNeurons(KOHONEN_LAYER, 4);
    // With two layers named Kohonen, lookup by name finds the first, at index 1, and names are
    // matched case-sensitively.
    EXPECT_EQ(net.FindLayer("Kohonen"), map);
    EXPECT_EQ(net.FindLayerIndex("Kohonen"), 1);
    EXPECT_EQ(net.FindLayerIndex("kohonen"), -1);
    // GetLayer by index still reaches the second Kohonen layer, and out-of-range indices return
    // nullptr without a log line.
    EXPECT_EQ(net.GetLayer(2), second);
    EXPECT_EQ(net.GetLayer(3), nullptr);
    EXPECT_EQ(net.GetLayer(-1), nullptr);
    EXPECT_EQ(net.GetNeuronAddress("Kohonen", 3), map->GetNeuron(3));
    EXPECT_EQ(net.GetNeuronAddress("Map", 0), nullptr);
    // "input" in lower case is not the input layer.
    EXPECT_EQ(net.GetInputCount(), 0);
    EXPECT_EQ(box.LogText(),
              "NetWork::GetNeuronAddress() - Invalid layer name: Map\n"
              "Can't find >input< layer\n");
}

TEST(Network, HoldsAtMostTwoThousandLayers) {
    Sandbox box;
    Network net;
    // Fills the network to MAX_LAYERS, after which one more AddLayer returns nullptr and leaves
    // the count unchanged.
    for (int i = 0; i < MAX_LAYERS; ++i)
        ASSERT_NE(net.AddLayer("L"), nullptr);
    EXPECT_EQ(net.AddLayer("L"), nullptr);
    EXPECT_EQ(net.GetLayerCount(), MAX_LAYERS);
    // A name the net block could not carry back is refused up front.
    Network other;
    // A 100-character name is refused, while 99 characters are accepted.
    EXPECT_EQ(other.AddLayer(std::string(100, 'n')), nullptr);
    EXPECT_NE(other.AddLayer(std::string(99, 'n')), nullptr);
}

}  // namespace
