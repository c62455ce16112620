/*
 * Implements one neuron whose weights, differences, net and output are reached through pointers,
 * so the same code serves a neuron with its own small store and one whose values sit strided in
 * its layer's arrays. Inputs are either a private vector or the layer's shared one, and every
 * write to them goes through WritableInputs, which makes them private first. Before any write to
 * weights or differences, BeforeStoreWrite lets the owning layer write out differences it still
 * owes. Each change to connections, sources, sharing or tracing is reported through
 * SourcesChanged.
 */
#include "classlib/kohonen/Neuron.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "classlib/base/ByteReader.h"
#include "classlib/base/Fatal.h"
#include "classlib/base/Routines.h"
#include "classlib/kohonen/Layer.h"
#include "classlib/kohonen/WeightGenerator.h"

namespace {

// One generator per thread, so threads setting weights at the same time never disturb each other's
// sequence.
thread_local WeightGenerator ThreadDraws;

// GetInputName returns a reference, so the out-of-range answer needs an object that outlives the
// call.
const std::string NoName;

}  // namespace

int NextWeightDraw() {
    return ThreadDraws.Next();
}

Neuron::Neuron(const std::string& layerName, int index, int layerNeuronCount)
    : Neuron(layerName, index, layerNeuronCount, nullptr) {}

Neuron::Neuron(const std::string& layerName, int index, int, Layer* owner)
    : Index_(index), Net_(nullptr), Output_(nullptr), LayerName_(layerName), Owner_(owner) {
    // OwnInputs_ already holds one zero entry, so this pointer is valid and AcceptInput can write
    // Inputs[0] before any input exists.
    Inputs_ = OwnInputs_.data();
    if (!owner) {
        // Weights, differences, net, output.
        OwnStore_ = std::make_unique<double[]>(2 * MAX_INPUTS + 2);
        // 102 doubles: weights 0..49 start at 1.0, differences 50..99 at 0, net at 100 and output
        // at 101 at 0, all with stride 1. A neuron with an owner gets nothing here, and its
        // pointers stay null until the layer calls BindStorage.
        double* store = OwnStore_.get();
        std::fill(store, store + MAX_INPUTS, 1.0);
        std::fill(store + MAX_INPUTS, store + 2 * MAX_INPUTS + 2, 0.0);
        BindStorage(store, store + MAX_INPUTS, 1, store + 2 * MAX_INPUTS,
                    store + 2 * MAX_INPUTS + 1);
    }
}

Neuron::~Neuron() = default;

void Neuron::BindStorage(double* weights, double* differences, int stride, double* net,
                         double* output) {
    Weights_ = weights;
    Differences_ = differences;
    Stride_ = stride;
    Net_ = net;
    Output_ = output;
}

void Neuron::UnshareInputs() {
    if (!SharesInputs())
        return;
    // Copies MAX_INPUTS values from the shared vector, so the private one ends with 50 entries
    // whatever it held before.
    OwnInputs_.assign(Inputs_, Inputs_ + MAX_INPUTS);
    Inputs_ = OwnInputs_.data();
}

double Neuron::InputAt(int i) const {
    if (SharesInputs())
        return Inputs_[i];
    // A private vector may be shorter than MAX_INPUTS; past its end an input reads 0.
    return static_cast<std::size_t>(i) < OwnInputs_.size() ? OwnInputs_[static_cast<std::size_t>(i)]
                                                           : 0.0;
}

void Neuron::GrowInputs(int count) {
    const auto size = static_cast<std::size_t>(count);
    if (CumulativeError_.size() < size)
        CumulativeError_.resize(size, 0.0);
    if (OwnInputs_.size() < size) {
        // Sharing must be tested before the resize: a reallocation changes OwnInputs_.data(), and
        // a pointer still aimed at the old private buffer would then look shared.
        const bool shared = SharesInputs();
        OwnInputs_.resize(size, 0.0);
        if (!shared)
            Inputs_ = OwnInputs_.data();
    }
}

double* Neuron::WritableInputs() {
    if (SharesInputs()) {
        UnshareInputs();
        SourcesChanged();
    }
    return Inputs_;
}

void Neuron::BeforeStoreWrite() {
    // Differences the layer still owes were computed against the current weights, so they are
    // written out before a write can move those weights.
    if (Owner_)
        Owner_->MaterializeDifferences(Index_);
}

void Neuron::SourcesChanged() {
    if (Owner_)
        Owner_->InputPlanChanged();
}

int Neuron::ReadInputCount(ByteReader& reader, int& count, const char* className) {
    std::int32_t stored = 0;
    if (!reader.ReadInt32(stored)) {
        LogF("%s::Load() - Unexpected end of net file.\n", className);
        return -1;
    }
    if (stored < 0 || stored > MAX_INPUTS) {
        LogF("%s::Load() - Invalid Input Count (%d) in net file.\n", className, stored);
        return -1;
    }
    count = stored;
    return 0;
}

int Neuron::LoadInputEntries(ByteReader& reader, int count, const char* className) {
    // The layer makes room before the local arrays grow, and owed differences are settled before
    // the old entries are discarded.
    if (Owner_)
        Owner_->ReserveInputs(count);
    BeforeStoreWrite();
    GrowInputs(count);
    InputCount_ = 0;
    InputNames_.clear();
    SourceIndex_.clear();
    SourceNeurons_.clear();
    SourcesChanged();
    for (int i = 0; i < count; ++i) {
        std::int32_t length = 0;
        // A short read only breaks out; the count check after the loop turns it into -1. With a
        // count of 3 and a file ending inside the second entry, InputCount_ stays 1 and Load
        // returns -1.
        if (!reader.ReadInt32(length))
            break;
        // A name of up to MAX_NAME_BYTES bytes is read; a longer one fails at once, without the
        // end-of-file line.
        if (length < 0 || length > MAX_NAME_BYTES) {
            LogF("%s::Load() - Invalid input name length (%d) in net file.\n", className, length);
            return -1;
        }
        std::string name(static_cast<std::size_t>(length), '\0');
        std::int32_t sourceIndex = 0;
        double weight = 0.0;
        if (!reader.ReadBytes(name.data(), name.size()) || !reader.ReadInt32(sourceIndex) ||
            !reader.ReadDouble(weight)) {
            break;
        }
        name.resize(std::min(name.size(), name.find('\0')));
        // A negative weight is logged but kept as read.
        if (weight < 0.0)
            LogF("Neuron::Load() Read neg weight: %f\n", weight);
        InputNames_.push_back(std::move(name));
        SourceIndex_.push_back(sourceIndex);
        SourceNeurons_.push_back(nullptr);
        *WeightsAt(i) = weight;
        InputCount_ = i + 1;
    }
    if (InputCount_ != count) {
        LogF("%s::Load() - Unexpected end of net file.\n", className);
        return -1;
    }
    return 0;
}

void Neuron::SerializeInputEntries(ByteWriter& writer, const char* className) const {
    for (int i = 0; i < InputCount_; ++i) {
        const double weight = *WeightsAt(i);
        writer.WriteCountedText(InputNames_[static_cast<std::size_t>(i)], true);
        writer.WriteInt32(SourceIndex_[static_cast<std::size_t>(i)]);
        writer.WriteDouble(weight);
        if (weight < 0.0) {
            LogF("%s::Serialize() - Writing neg weight. ind %d w: %d  v: %f\n", className, Index_,
                 i, weight);
        }
    }
}

int Neuron::Load(ByteReader& reader) {
    int count = 0;
    if (ReadInputCount(reader, count, "Neuron") != 0)
        return -1;
    std::int32_t hits = 0;
    if (!reader.ReadInt32(hits)) {
        WriteLog("Neuron::Load() - Unexpected end of net file.\n");
        return -1;
    }
    HitCount_ = hits;
    return LoadInputEntries(reader, count, "Neuron");
}

int Neuron::Serialize(ByteWriter& writer) const {
    writer.WriteInt32(InputCount_);
    writer.WriteInt32(HitCount_);
    SerializeInputEntries(writer, "Neuron");
    return 0;
}

int Neuron::AdjustWeights(double rate) {
    BeforeStoreWrite();
    for (int i = 0; i < InputCount_; ++i) {
        double* w = WeightsAt(i);
        *w += rate * (Inputs_[i] - *w);
    }
    return 0;
}

int Neuron::AcceptInput(double value) {
    // Through WritableInputs, so a neuron sharing its layer's inputs takes a private copy instead
    // of changing Inputs[0] for every neuron.
    WritableInputs()[0] = value;
    *Net_ = value;
    *Output_ = value;
    return 0;
}

int Neuron::SetActual(double value) {
    Actual_ = value;
    return 1;
}

int Neuron::UpdateInputs() {
    if (InputCount_ == 0)
        return 0;
    // Asking for a writable pointer makes the inputs private, so after this call the neuron no
    // longer shares its layer's vector.
    double* inputs = WritableInputs();
    for (int i = 0; i < InputCount_; ++i) {
        const Neuron* source = SourceNeurons_[static_cast<std::size_t>(i)];
        // The pass stops at the first missing source: inputs before it already hold new values,
        // and later ones keep their old values.
        if (!source) {
            WriteLog("Neuron::UpdateInputs() - NULL InputNeuron.\n");
            return 1;
        }
        inputs[i] = source->GetOutput();
        if (TraceInputs_ == 1)
            LogF("I: %d  Inp: %d  V: %f\n", Index_, i, inputs[i]);
    }
    return 0;
}

int Neuron::CalculateNet() {
    return 0;
}

int Neuron::CalculateOutput(double) {
    *Output_ = *Net_;
    return 0;
}

int Neuron::CalculateAbsoluteNet() {
    // Weights {0.75, 0.25} against inputs {0.5, 0.5} give differences 0.25 and 0.25 and a Net of
    // 0.5. CumulativeError grows by the same amounts on every call, and nothing here resets it.
    BeforeStoreWrite();
    double net = 0.0;
    for (int i = 0; i < InputCount_; ++i) {
        const double difference = std::fabs(*WeightsAt(i) - Inputs_[i]);
        *DifferencesAt(i) = difference;
        CumulativeError_[static_cast<std::size_t>(i)] += difference;
        net += difference;
    }
    *Net_ = net;
    return 0;
}

double Neuron::GetWeight(int i) const {
    if (i < 0 || i >= InputCount_) {
        LogF("Neuron::GetWeight() - Invalid index: %d\n", i);
        Fatal(1, "Neuron::GetWeight() - Max is: " + std::to_string(InputCount_) + "\n");
    }
    return *WeightsAt(i);
}

int Neuron::SetWeight(int i, double value) {
    if (i < 0 || i >= InputCount_)
        return -1;
    BeforeStoreWrite();
    *WeightsAt(i) = value;
    return 0;
}

const std::string& Neuron::GetInputName(int i) const {
    if (i < 0 || i >= InputCount_)
        return NoName;
    return InputNames_[static_cast<std::size_t>(i)];
}

int Neuron::GetSourceIndex(int i) const {
    if (i < 0 || i >= InputCount_)
        return -1;
    return SourceIndex_[static_cast<std::size_t>(i)];
}

Neuron* Neuron::GetSourceNeuron(int i) const {
    if (i < 0 || i >= InputCount_)
        return nullptr;
    return SourceNeurons_[static_cast<std::size_t>(i)];
}

double Neuron::GetInput(int i) const {
    if (i < 0 || i >= MAX_INPUTS)
        return 0.0;
    return InputAt(i);
}

double Neuron::GetDifference(int i) const {
    if (i < 0 || i >= InputCount_)
        return 0.0;
    // With an owner the layer answers, since it may still owe differences that are not yet in the
    // strided array.
    if (Owner_)
        return Owner_->Difference(Index_, i);
    return Differences_[static_cast<std::ptrdiff_t>(i) * Stride_];
}

double Neuron::GetCumulativeError(int i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= CumulativeError_.size())
        return 0.0;
    return CumulativeError_[static_cast<std::size_t>(i)];
}

int Neuron::GetLargestWeightIndex() const {
    // Starting from 0.0, only positive weights count, and the strict comparison keeps the lowest
    // index on ties: {0.2, 0.5, 0.5} gives 1, and {-0.3, -0.1} gives 0.
    int best = 0;
    double largest = 0.0;
    for (int i = 0; i < InputCount_; ++i) {
        if (*WeightsAt(i) > largest) {
            largest = *WeightsAt(i);
            best = i;
        }
    }
    return best;
}

int Neuron::GetSecondLargestWeightIndex() const {
    int first = 0;
    // For {0.2, 0.5, 0.5} the first pass picks 1; the second skips 1, takes 0 at 0.2, then 2 at
    // 0.5, and returns 2. With a single input both passes give 0.
    double largest = -0.1;
    for (int i = 0; i < InputCount_; ++i) {
        if (*WeightsAt(i) > largest) {
            largest = *WeightsAt(i);
            first = i;
        }
    }
    int second = 0;
    largest = -0.1;
    for (int i = 0; i < InputCount_; ++i) {
        if (i != first && *WeightsAt(i) > largest) {
            largest = *WeightsAt(i);
            second = i;
        }
    }
    return second;
}

int Neuron::MakeConnection(const std::string& sourceLayerName, int sourceIndex,
                           const std::string& layerName, int neuronIndex) {
    if (InputCount_ >= MAX_INPUTS)
        return -1;
    if (layerName != LayerName_) {
        LogF("Neuron::MakeConnection() - Layer name mismatch: %s  %s\n", layerName.c_str(),
             LayerName_.c_str());
        return -1;
    }
    if (neuronIndex != Index_) {
        LogF("Neuron::MakeConnection() Index mismatch: %d %d\n", Index_, neuronIndex);
        return -1;
    }
    // The name goes into the net block, whose reader takes names of MAX_NAME_BYTES at most.
    if (sourceLayerName.size() >= static_cast<std::size_t>(MAX_NAME_BYTES)) {
        LogF("Neuron::MakeConnection() - Source layer name too long (%d characters)\n",
             static_cast<int>(sourceLayerName.size()));
        return -1;
    }
    // The layer makes room before the local arrays grow. No weight is written: the new input keeps
    // whatever the store already holds at that slot, which is 1.0 for a fresh neuron made alone.
    if (Owner_)
        Owner_->ReserveInputs(InputCount_ + 1);
    GrowInputs(InputCount_ + 1);
    InputNames_.push_back(sourceLayerName);
    SourceIndex_.push_back(sourceIndex);
    // The source stays null until SetSourceAddress, and UpdateInputs fails at it before then.
    SourceNeurons_.push_back(nullptr);
    ++InputCount_;
    SourcesChanged();
    return 0;
}

void Neuron::SetSourceAddress(int i, Neuron* source) {
    if (i < 0 || i >= InputCount_)
        Fatal(1, "Neuron::SetSourceAddress() - Invalid Index\n");
    SourceNeurons_[static_cast<std::size_t>(i)] = source;
    SourcesChanged();
}

int Neuron::InitWeights(const std::string& kind) {
    return InitWeights(kind, ThreadDraws);
}

int Neuron::InitWeights(const std::string& kind, WeightGenerator& draws) {
    if (kind == "RANDOM") {
        BeforeStoreWrite();
        // Draw mod 512 gives 0..511, so weights run from 0 to 511/512 in steps of 1/512; the first
        // draw of a fresh thread, 41, gives 0.080078125.
        for (int i = 0; i < InputCount_; ++i) {
            *WeightsAt(i) = static_cast<float>(draws.Next() % 512) / 512.0f;
        }
    } else if (kind != "ONE") {
        // An unknown kind is logged, yet 0 still comes back.
        LogF("Neuron::InitWeights() - UNKNOWN WEIGHT TYPE: %s\n", kind.c_str());
    }
    return 0;
}

void Neuron::NormalizeWeights() {
    double sum = 0.0;
    for (int i = 0; i < InputCount_; ++i)
        sum += *WeightsAt(i) * *WeightsAt(i);
    // Weights {3, 4} sum to 25 and have length 5, which gives {0.6, 0.8}. A near-zero sum is left
    // alone rather than divided by a tiny length.
    if (sum < 0.000001)
        return;
    const double length = std::sqrt(sum);
    BeforeStoreWrite();
    for (int i = 0; i < InputCount_; ++i)
        *WeightsAt(i) /= length;
}

int Neuron::SetNeuronOption(const std::string& keyword) {
    if (keyword != "TRACENEURON")
        return -1;
    TraceInputs_ = 1;
    // UpdateInputs reads this flag, so the owner is told as for any other change to how inputs are
    // gathered.
    SourcesChanged();
    return 0;
}

double Neuron::ReportError(std::FILE* stream) const {
    if (stream)
        std::fprintf(stream, "Act: %f  Calculated: %f\n", Actual_, *Output_);
    // The error is returned whether or not a stream was given.
    return std::fabs(Actual_ - *Output_);
}

void Neuron::ReportInput(std::FILE* stream) const {
    if (stream)
        std::fprintf(stream, "Neuron %d Input %f\n", Index_, *Net_);
}

void Neuron::ReportCumulativeErrors() const {
    for (int i = 0; i < InputCount_; ++i) {
        LogF("NI: %d CE: %f\n", Index_, CumulativeError_[static_cast<std::size_t>(i)]);
    }
}
