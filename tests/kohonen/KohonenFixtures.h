#pragma once
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "classlib/kohonen/Network.h"
#include "classlib/kohonen/NeuronKohonen.h"

namespace kohonen_test {

// Little-endian bytes written out by hand, so the tests pin the format independently of
// ByteWriter. Mark() names the offset of the next field, for tests that break one field.
class Bytes {
  public:
    Bytes& Int(std::int32_t value) {
        auto u = static_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i)
            Data.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
        return *this;
    }
    Bytes& Double(double value) {
        std::uint64_t u = 0;
        std::memcpy(&u, &value, 8);
        for (int i = 0; i < 8; ++i)
            Data.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
        return *this;
    }
    Bytes& Raw(const std::string& text) {
        Data.insert(Data.end(), text.begin(), text.end());
        return *this;
    }
    // Length with the terminator, then the text and its terminator.
    Bytes& Text(const std::string& text) {
        Int(static_cast<std::int32_t>(text.size() + 1));
        Raw(text);
        Data.push_back(0);
        return *this;
    }
    Bytes& Mark(const std::string& name) {
        Marks[name] = Data.size();
        return *this;
    }
    void PatchInt(const std::string& mark, std::int32_t value) {
        auto u = static_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i)
            Data[Marks.at(mark) + i] = static_cast<std::uint8_t>(u >> (8 * i));
    }
    std::vector<std::uint8_t> Data;
    std::map<std::string, std::size_t> Marks;
};

// A map layer named "Kohonen" of side x side cells fed by an "Input" layer of `inputs`
// neurons, linked, every cell connected to every input in order.
inline void BuildMap(Network& net, int side, int inputs) {
    Layer* input = net.AddLayer("Input");
    input->CreateNeurons(0, inputs);
    Layer* map = net.AddLayer("Kohonen");
    map->CreateNeurons(KOHONEN_LAYER, side * side);
    map->SetMatrixInfo(side, side);
    for (int n = 0; n < side * side; ++n) {
        Neuron* cell = map->GetNeuron(n);
        for (int i = 0; i < inputs; ++i)
            cell->MakeConnection("Input", i, "Kohonen", n);
    }
    net.LinkLayers();
}

// Feeds one record through the network as a trainer would.
inline void Present(Network& net, const std::vector<double>& record) {
    Layer* input = net.FindLayer("Input");
    for (std::size_t i = 0; i < record.size(); ++i) {
        input->GetNeuron(static_cast<int>(i))->AcceptInput(record[i]);
    }
    net.UpdateInputs();
    net.CalculateNet();
    net.CalculateOutput();
}

}  // namespace kohonen_test
