// The network block: loaded from the bytes; a network that loads must serialize, load again
// and serialize to the same bytes, and answer the queries the viewer makes of its map.
#include <string>

#include "classlib/base/ByteReader.h"
#include "classlib/base/Fatal.h"
#include "classlib/kohonen/Network.h"
#include "classlib/kohonen/NeuronKohonen.h"
#include "fuzz/FuzzSupport.h"

namespace {

std::string Serialized(const Network& network) {
    ByteWriter writer;
    network.Serialize(writer);
    return writer.Buffer();
}

// What the viewer asks of the "Kohonen" layer: cells by row and column, the two most
// prominent weights of a cell, hit counts and distances between cells.
void QueryMap(const Network& network) {
    network.GetInputCount();
    Layer* map = network.FindLayer("Kohonen");
    if (!map)
        return;
    const int side = map->GetMatrixRows();
    for (int row = -1; row <= side && row < 12; ++row) {
        for (int col = -1; col <= side && col < 12; ++col) {
            const int cell = map->RCToInt(row, col);
            if (cell < 0)
                continue;
            int r = 0, c = 0;
            map->IntToRC(cell, r, c);
            FuzzCheck(r == row && c == col, "net block: cell index does not map back");
            Neuron* neuron = map->GetNeuronAddress(cell);
            FuzzCheck(neuron != nullptr, "net block: a cell RCToInt accepts has no neuron");
            neuron->GetLargestWeightIndex();
            neuron->GetSecondLargestWeightIndex();
            map->GetHitCount(cell);
            map->SetMarker(cell, 1);
            map->GetMarker(cell);
            map->GetEuclideanDistance(cell, cell);
        }
    }
    map->GetDistanceLimit();
}

void FuzzNetBlock(std::span<const std::uint8_t> data) {
    PrepareFuzzProcess();
    try {
        Network network;
        ByteReader reader(data);
        if (network.Load(reader) != 0)
            return;
        const std::string first = Serialized(network);
        Network again;
        ByteReader back({reinterpret_cast<const std::uint8_t*>(first.data()), first.size()});
        FuzzCheck(again.Load(back) == 0 && back.Remaining() == 0,
                  "net block: a serialized network is not loaded back whole");
        FuzzCheck(Serialized(again) == first, "net block: content changes on rewrite");
        QueryMap(network);
    } catch (const FatalError&) {
    }
}

const FuzzBodyRegistration Registration("net_block", FuzzNetBlock);

}  // namespace
