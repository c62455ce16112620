#pragma once
#include <string>

#include "classlib/kohonen/Neuron.h"

// A cell of a square Kohonen map. Its position (Columns, Row, Column) is worked out from its
// index and the layer's neuron count when it is made, never stored.
class NeuronKohonen final : public Neuron {
  public:
    NeuronKohonen(const std::string& layerName, int index, int layerNeuronCount);

    // The Kohonen record: the plain record with NeighborhoodCount and GID after HitCount.
    int Load(ByteReader& reader) override;
    int Serialize(ByteWriter& writer) const override;
    int AdjustWeights(double rate) override;
    // Differences[i] = Weights[i] - Inputs[i]; Net = the sum of their squares, in input order.
    int CalculateNet() override;
    int CalculateOutput(double gain) override;
    // Net = Inputs[0].
    int CalculateAbsoluteNet() override;

    int GetNeighborhoodCount() const { return NeighborhoodCount_; }
    int GetColumns() const { return Columns_; }
    int GetRow() const { return Row_; }
    int GetColumn() const { return Column_; }

  private:
    friend class Layer;
    NeuronKohonen(const std::string& layerName, int index, int layerNeuronCount, Layer* owner);

    int NeighborhoodCount_ = 0;
    int Columns_ = 0;
    int Row_ = 0;
    int Column_ = 0;
};
