/*
 * Holds a network's layers in the order they were added or loaded, and runs each per-record step
 * by calling it on every layer in that order. Serialize and Load use the same order: a signature,
 * a layer count, then for each layer its name followed by the layer's own record. SaveNet and
 * LoadNet wrap these around a file opened in binary mode. Loaded input entries carry no source
 * neurons, and LinkLayers is the step here that hands every layer the full list and has it link
 * its neurons.
 */
#include "classlib/kohonen/Network.h"

#include <cstdint>
#include <cstring>

#include "classlib/base/ByteReader.h"
#include "classlib/base/Fatal.h"
#include "classlib/base/Routines.h"

namespace {

constexpr char NET_SIGNATURE[] = "NetSignature";
constexpr std::int32_t NET_SIGNATURE_LENGTH = sizeof NET_SIGNATURE - 1;

}  // namespace

Network::Network() {
    // Room for the usual input layer and map; more layers simply grow the vector.
    Layers_.reserve(2);
}

Network::~Network() = default;

Layer* Network::AddLayer(const std::string& name) {
    // Duplicate names are accepted; FindLayer returns the first, so a later layer of the same name
    // is reachable only through GetLayer.
    if (GetLayerCount() >= MAX_LAYERS)
        return nullptr;
    // A stored name takes at most MAX_NAME_BYTES with its terminator, so 99 characters is the
    // longest accepted.
    if (name.size() >= static_cast<std::size_t>(MAX_NAME_BYTES)) {
        LogF("Network::AddLayer() - Layer name too long (%d characters)\n",
             static_cast<int>(name.size()));
        return nullptr;
    }
    Layers_.push_back(std::make_unique<Layer>(name));
    return Layers_.back().get();
}

Layer* Network::FindLayer(const std::string& name) const {
    const int index = FindLayerIndex(name);
    return index < 0 ? nullptr : Layers_[static_cast<std::size_t>(index)].get();
}

int Network::FindLayerIndex(const std::string& name) const {
    for (int i = 0; i < GetLayerCount(); ++i) {
        if (Layers_[static_cast<std::size_t>(i)]->GetName() == name)
            return i;
    }
    return -1;
}

Layer* Network::GetLayer(int i) const {
    if (i < 0 || i >= GetLayerCount())
        return nullptr;
    return Layers_[static_cast<std::size_t>(i)].get();
}

int Network::GetInputCount() const {
    const Layer* input = FindLayer("Input");
    if (!input) {
        WriteLog("Can't find >input< layer\n");
        return 0;
    }
    return input->GetNeuronCount();
}

Neuron* Network::GetNeuronAddress(const std::string& layerName, int i) const {
    const Layer* layer = FindLayer(layerName);
    if (!layer) {
        LogF("NetWork::GetNeuronAddress() - Invalid layer name: %s\n", layerName.c_str());
        return nullptr;
    }
    return layer->GetNeuronAddress(i);
}

int Network::Serialize(ByteWriter& writer) const {
    writer.WriteInt32(NET_SIGNATURE_LENGTH);
    // sizeof rather than the length, so the terminator goes out too: the length field says 12,
    // then 13 bytes follow, which is exactly what Load checks.
    writer.WriteBytes(NET_SIGNATURE, sizeof NET_SIGNATURE);
    writer.WriteInt32(GetLayerCount());
    for (const auto& layer : Layers_) {
        writer.WriteCountedText(layer->GetName(), true);
        layer->Serialize(writer);
    }
    return 0;
}

int Network::Load(ByteReader& reader) {
    // The old layers go before anything is read, so a failed load never leaves the earlier network
    // behind.
    Layers_.clear();
    std::int32_t signatureLength = 0;
    // A bad signature ends the process through Fatal, while every later error returns -1.
    if (!reader.ReadInt32(signatureLength) || signatureLength != NET_SIGNATURE_LENGTH) {
        Fatal(1, "Network::Load() - Signature length mismatch\n");
    }
    // Zero-filled and one byte longer than the text, so strncmp compares the stored terminator as
    // well.
    char signature[sizeof NET_SIGNATURE] = {};
    if (!reader.ReadBytes(signature, sizeof signature) ||
        std::strncmp(signature, NET_SIGNATURE, sizeof signature) != 0) {
        Fatal(1, "Network::Load() - Signature mismatch\n");
    }
    std::int32_t layerCount = 0;
    if (!reader.ReadInt32(layerCount)) {
        WriteLog("Network::Load() - Unexpected end of net file.\n");
        return -1;
    }
    // Checked before the loop, so a corrupt count cannot create more than MAX_LAYERS layers.
    if (layerCount < 0 || layerCount > MAX_LAYERS) {
        LogF("Network::Load() - Invalid Layer Count (%d) in net file.\n", layerCount);
        return -1;
    }
    for (int i = 0; i < layerCount; ++i) {
        std::int32_t nameLength = 0;
        if (!reader.ReadInt32(nameLength)) {
            WriteLog("Network::Load() - Unexpected end of net file.\n");
            LogF("Network::Load() Layer #%d, Error on Load\n", i);
            return -1;
        }
        if (nameLength < 0 || nameLength > MAX_NAME_BYTES) {
            LogF("Network::Load() - Invalid layer name length (%d) in net file.\n", nameLength);
            LogF("Network::Load() Layer #%d, Error on Load\n", i);
            return -1;
        }
        std::string name(static_cast<std::size_t>(nameLength), '\0');
        if (!reader.ReadBytes(name.data(), name.size())) {
            WriteLog("Network::Load() - Unexpected end of net file.\n");
            LogF("Network::Load() Layer #%d, Error on Load\n", i);
            return -1;
        }
        // Cut at the first NUL; when there is none, find gives npos and min keeps the full length.
        name.resize(std::min(name.size(), name.find('\0')));
        // The layer joins the network before its record is read, so a layer that fails to load
        // stays in Layers_.
        Layers_.push_back(std::make_unique<Layer>(name));
        if (Layers_.back()->Load(reader) != 0) {
            LogF("Network::Load() Layer #%d, Error on Load\n", i);
            return -1;
        }
    }
    return 0;
}

int Network::SaveNet(const std::string& path) const {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        WriteLog("Can't open output file: " + path + "\n");
        return -1;
    }
    ByteWriter writer(file);
    // Serialize always returns 0; write errors show up only through writer.Failed() below.
    Serialize(writer);
    // The close result counts too: buffered bytes go out at fclose, so a failure there leaves the
    // file incomplete even when every write seemed to succeed.
    const bool closed = std::fclose(file) == 0;
    if (writer.Failed() || !closed) {
        WriteLog("Network::SaveNet() - Error writing " + path + "\n");
        return -1;
    }
    return 0;
}

int Network::LoadNet(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        LogF("Can't open input file: %s\n", path.c_str());
        return -1;
    }
    ByteReader reader(file);
    const int result = Load(reader);
    // A close error on a file that was only read is not reported.
    std::fclose(file);
    return result;
}

int Network::LinkLayers() {
    for (const auto& layer : Layers_) {
        // SetLayers comes first so the layer holds the whole list, later layers included, when it
        // links its neurons.
        layer->SetLayers(&Layers_, GetLayerCount());
        layer->LinkNeurons();
    }
    return 0;
}

int Network::UpdateInputs() {
    for (const auto& layer : Layers_) {
        const int result = layer->UpdateInputs();
        if (result != 0)
            return result;
    }
    return 0;
}

int Network::CalculateNet() {
    for (const auto& layer : Layers_) {
        const int result = layer->CalculateNet();
        if (result != 0)
            return result;
    }
    return 0;
}

int Network::CalculateOutput() {
    for (const auto& layer : Layers_) {
        const int result = layer->CalculateOutput();
        if (result != 0)
            return result;
    }
    return 0;
}

int Network::CalculateAbsoluteNet() {
    // Layer results are ignored here; every layer runs and 0 always comes back.
    for (const auto& layer : Layers_)
        layer->CalculateAbsoluteNet();
    return 0;
}

int Network::SelectBestFit() {
    for (const auto& layer : Layers_) {
        const int result = layer->SelectBestFit();
        // Only a negative result stops the pass; a zero or positive one is dropped and never
        // reaches the caller.
        if (result < 0)
            return result;
    }
    return 0;
}

int Network::Train() {
    // Starts at index 1, so layer 0, whichever was added or loaded first, is never trained; with
    // one layer or none, nothing runs and 0 comes back.
    for (std::size_t i = 1; i < Layers_.size(); ++i) {
        const int result = Layers_[i]->Train();
        if (result != 0)
            return result;
    }
    return 0;
}

void Network::InitWeights() {
    for (const auto& layer : Layers_)
        layer->InitWeights();
}

void Network::Normalize() {
    for (const auto& layer : Layers_)
        layer->Normalize();
}

void Network::ReportInputs(std::FILE* stream) const {
    for (const auto& layer : Layers_)
        layer->ReportInputs(stream);
}

void Network::ReportCumulativeErrors() const {
    for (const auto& layer : Layers_)
        layer->ReportCumulativeErrors();
}
