/*
 * Gives a neuron a place on a square Kohonen map and the Kohonen record format. The constructor
 * derives the neuron's row and column from its index. Load and Serialize handle the input count,
 * HitCount, NeighborhoodCount and GID in the same order, followed by the input entries.
 * CalculateNet stores each weight-input difference and sets Net to their squared sum, and the
 * other calculations defer to Neuron.
 */
#include "classlib/kohonen/NeuronKohonen.h"

#include <cmath>
#include <cstdint>

#include "classlib/base/ByteReader.h"
#include "classlib/base/Routines.h"

NeuronKohonen::NeuronKohonen(const std::string& layerName, int index, int layerNeuronCount)
    : NeuronKohonen(layerName, index, layerNeuronCount, nullptr) {}

NeuronKohonen::NeuronKohonen(const std::string& layerName, int index, int layerNeuronCount,
                             Layer* owner)
    : Neuron(layerName, index, layerNeuronCount, owner) {
    // A neuron made outside any map (count 0 or less) has no place on it.
    if (layerNeuronCount > 0) {
        // A count of 1 or more gives Columns_ at least 1, so the division below is defined.
        // Example: 100 neurons give 10 columns, and index 37 lands at Row 3, Column 7.
        Columns_ = static_cast<int>(std::sqrt(layerNeuronCount + 0.00001));
        Row_ = Index_ / Columns_;
        Column_ = Index_ - Row_ * Columns_;
    }
}

int NeuronKohonen::Load(ByteReader& reader) {
    int count = 0;
    if (ReadInputCount(reader, count, "NeuronKohonen") != 0)
        return -1;
    std::int32_t hits = 0;
    std::int32_t neighborhoodCount = 0;
    std::int32_t gid = 0;
    // The three values are read into locals first, so a short file returns -1 before any member
    // changes.
    if (!reader.ReadInt32(hits) || !reader.ReadInt32(neighborhoodCount) || !reader.ReadInt32(gid)) {
        WriteLog("NeuronKohonen::Load() - Unexpected end of net file.\n");
        return -1;
    }
    HitCount_ = hits;
    NeighborhoodCount_ = neighborhoodCount;
    GID_ = gid;
    return LoadInputEntries(reader, count, "NeuronKohonen");
}

int NeuronKohonen::Serialize(ByteWriter& writer) const {
    // This is the same field order Load reads, so a serialized neuron loads back unchanged.
    writer.WriteInt32(InputCount_);
    writer.WriteInt32(HitCount_);
    writer.WriteInt32(NeighborhoodCount_);
    writer.WriteInt32(GID_);
    SerializeInputEntries(writer, "NeuronKohonen");
    return 0;
}

int NeuronKohonen::AdjustWeights(double rate) {
    return Neuron::AdjustWeights(rate);
}

int NeuronKohonen::CalculateNet() {
    BeforeStoreWrite();
    double net = 0.0;
    for (int i = 0; i < InputCount_; ++i) {
        const double difference = *WeightsAt(i) - Inputs_[i];
        *DifferencesAt(i) = difference;
        net += difference * difference;
    }
    *Net_ = net;
    return 0;
}

int NeuronKohonen::CalculateOutput(double gain) {
    return Neuron::CalculateOutput(gain);
}

int NeuronKohonen::CalculateAbsoluteNet() {
    *Net_ = Inputs_[0];
    return 0;
}
