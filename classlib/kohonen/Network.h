#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "classlib/kohonen/Layer.h"

class ByteReader;
class ByteWriter;

// Layers a network can hold.
constexpr int MAX_LAYERS = 2000;

// A network of layers: in this system the "Input" layer (one neuron per mining variable) and
// the "Kohonen" map. The network owns its layers; layers reach each other through it, so a
// network is neither copied nor moved.
class Network {
  public:
    Network();
    ~Network();
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

    // nullptr when MAX_LAYERS layers exist, or (with a log line) for a name that a net block
    // could not carry (MAX_NAME_BYTES or more characters).
    Layer* AddLayer(const std::string& name);
    // The first layer of exactly that name (case-sensitive), or nullptr.
    Layer* FindLayer(const std::string& name) const;
    int FindLayerIndex(const std::string& name) const;
    // nullptr outside 0..LayerCount-1.
    Layer* GetLayer(int i) const;
    int GetLayerCount() const { return static_cast<int>(Layers_.size()); }
    int GetDebug() const { return Debug_; }
    // NeuronCount of the "Input" layer; 0 with a log line when there is none.
    int GetInputCount() const;
    // Neuron i of the first layer of that name; nullptr with a log line when no layer has it.
    Neuron* GetNeuronAddress(const std::string& layerName, int i) const;

    // The network block, written at the writer's position. 0.
    int Serialize(ByteWriter& writer) const;
    // Reads a network block from the reader's position, consuming exactly its bytes, in
    // place of any layers held before. A wrong signature ends the process (exit 1). -1 with
    // a log line for a layer count over MAX_LAYERS, a layer name over 99 characters, or a
    // layer that fails to load; the layers read so far, the failing one included, stay.
    int Load(ByteReader& reader);
    // -1 with a log line when the file cannot be opened or written.
    int SaveNet(const std::string& path) const;
    int LoadNet(const std::string& path);

    // Links every layer's neurons to their source neurons. 0; a layer that cannot link
    // says so on standard output and the others are linked all the same.
    int LinkLayers();
    // Each runs the layer operation on every layer in order; the first failure ends it.
    int UpdateInputs();
    int CalculateNet();
    int CalculateOutput();
    int CalculateAbsoluteNet();
    // 0, or the first negative result.
    int SelectBestFit();
    // Trains every layer but the first (the input layer); 0 or the first non-zero result.
    int Train();
    void InitWeights();
    void Normalize();
    void ReportInputs(std::FILE* stream) const;
    void ReportCumulativeErrors() const;

  private:
    std::vector<std::unique_ptr<Layer>> Layers_;
    int Debug_ = 0;
};
