#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class ByteReader;
class ByteWriter;
class Layer;
class WeightGenerator;

// Inputs a neuron can hold; every per-input array has this capacity.
constexpr int MAX_INPUTS = 50;
// Bytes a stored layer or input name may take, terminator included.
constexpr int MAX_NAME_BYTES = 100;

// Next draw (0..32767) of this thread's generator (a WeightGenerator). Each thread starts at
// state 1 and nothing reseeds it, so a fresh thread always draws the same sequence
// (41, 18467, 6334, ...).
int NextWeightDraw();

// One neuron of a layer. A neuron made by a Layer keeps its weights, differences, net and
// output in the layer's contiguous arrays (so a best-fit search streams through them); one
// made alone keeps its own. Either way the operations below behave the same.
class Neuron {
  public:
    Neuron(const std::string& layerName, int index, int layerNeuronCount);
    virtual ~Neuron();
    Neuron(const Neuron&) = delete;
    Neuron& operator=(const Neuron&) = delete;

    // The neuron record of the net block. Load returns -1 with a log line when the record
    // holds more than MAX_INPUTS inputs, an input name longer than MAX_NAME_BYTES, or ends
    // early; the neuron then keeps what was read.
    virtual int Load(ByteReader& reader);
    virtual int Serialize(ByteWriter& writer) const;
    // Weights[i] += rate x (Inputs[i] - Weights[i]) for every input.
    virtual int AdjustWeights(double rate);
    // Reserved slots with no behaviour.
    virtual int Reserved1(int, int, int, int) { return 1; }
    virtual int Reserved2(int, int) { return 1; }
    // Inputs[0], Net and Output all take the value: how an input neuron receives a record.
    virtual int AcceptInput(double value);
    virtual int SetActual(double value);
    // Copies every source neuron's Output into Inputs; 1 with a log line at a missing source.
    virtual int UpdateInputs();
    // The plain neuron computes nothing here.
    virtual int CalculateNet();
    // Output = Net; the gain is not used.
    virtual int CalculateOutput(double gain);
    // Net = sum of |Weights[i] - Inputs[i]|, each difference also added to CumulativeError.
    virtual int CalculateAbsoluteNet();

    // Weights[i]; an index outside 0..InputCount-1 ends the process (exit 1).
    double GetWeight(int i) const;
    // -1 (no log line) for an index outside 0..InputCount-1.
    int SetWeight(int i, double value);
    int GetInputCount() const { return InputCount_; }
    int GetHitCount() const { return HitCount_; }
    double GetOutput() const { return *Output_; }
    void SetOutput(double value) { *Output_ = value; }
    double GetNet() const { return *Net_; }
    double GetActual() const { return Actual_; }
    int GetMarker() const { return Marker_; }
    void SetMarker(int value) { Marker_ = value; }
    int GetGID() const { return GID_; }
    void SetGID(int value) { GID_ = value; }
    int GetIndex() const { return Index_; }
    const std::string& GetLayerName() const { return LayerName_; }
    int GetTraceInputs() const { return TraceInputs_; }
    // The per-input getters answer "", -1, nullptr or 0 for an index outside the inputs.
    const std::string& GetInputName(int i) const;
    int GetSourceIndex(int i) const;
    Neuron* GetSourceNeuron(int i) const;
    double GetInput(int i) const;
    double GetDifference(int i) const;
    double GetCumulativeError(int i) const;

    // Index of the largest weight; only a weight above 0.0 counts and ties keep the lowest
    // index, so 0 when no weight exceeds 0.
    int GetLargestWeightIndex() const;
    // Index of the largest weight among all but the largest (both searches start from -0.1);
    // 0 when no other weight exceeds -0.1.
    int GetSecondLargestWeightIndex() const;

    // Appends an input fed by neuron sourceIndex of the named layer. -1 when the neuron has
    // MAX_INPUTS inputs already, the source layer name is longer than a stored name can be,
    // or layerName / neuronIndex do not name this neuron (the last two with a log line).
    int MakeConnection(const std::string& sourceLayerName, int sourceIndex,
                       const std::string& layerName, int neuronIndex);
    // An index outside 0..InputCount-1 ends the process (exit 1).
    void SetSourceAddress(int i, Neuron* source);

    // "RANDOM": every weight in use = (draw mod 512) / 512; "ONE": weights unchanged; anything
    // else is logged and leaves the weights. Draws from this thread's generator.
    int InitWeights(const std::string& kind);
    // The same, drawing from the caller's generator.
    int InitWeights(const std::string& kind, WeightGenerator& draws);
    // Scales the weights to unit length unless their squares sum below 0.000001.
    void NormalizeWeights();
    // "TRACENEURON" switches on the input trace; anything else: -1.
    int SetNeuronOption(const std::string& keyword);

    // Writes "Act: ... Calculated: ..." and returns |Actual - Output|; 0 for no stream.
    double ReportError(std::FILE* stream) const;
    void ReportInput(std::FILE* stream) const;
    // One log line per input.
    void ReportCumulativeErrors() const;

  protected:
    // A neuron made by a layer: the layer binds its storage right after construction.
    Neuron(const std::string& layerName, int index, int layerNeuronCount, Layer* owner);

    // The input entries of a record; className names the writer in the negative-weight line.
    int LoadInputEntries(ByteReader& reader, int count, const char* className);
    void SerializeInputEntries(ByteWriter& writer, const char* className) const;
    // Reads the input count and checks it against the capacity; -1 with a log line.
    static int ReadInputCount(ByteReader& reader, int& count, const char* className);

    double* WeightsAt(int i) { return Weights_ + static_cast<std::ptrdiff_t>(i) * Stride_; }
    const double* WeightsAt(int i) const {
        return Weights_ + static_cast<std::ptrdiff_t>(i) * Stride_;
    }
    double* DifferencesAt(int i) { return Differences_ + static_cast<std::ptrdiff_t>(i) * Stride_; }
    // Called before the neuron writes its weights or differences (the layer may still owe
    // the differences of its last distance computation).
    void BeforeStoreWrite();
    // Per-neuron writes to Inputs go through here: a neuron that shares its layer's input
    // vector takes a private copy first, so writing one neuron never changes another.
    double* WritableInputs();

    int HitCount_ = 0;
    int GID_ = 0;
    int InputCount_ = 0;
    int Index_;
    double* Inputs_;
    double* Net_;
    double* Output_;

  private:
    friend class Layer;

    // Layer side: point the neuron at the layer's arrays (element i of weights and differences
    // at [i x stride]); the layer has already copied the values there.
    void BindStorage(double* weights, double* differences, int stride, double* net, double* output);
    void ShareInputs(double* shared) { Inputs_ = shared; }
    // Back to the private input vector, keeping the current values.
    void UnshareInputs();
    bool SharesInputs() const { return Inputs_ != OwnInputs_.data(); }
    // Input i as this neuron holds it (0 beyond what it ever stored).
    double InputAt(int i) const;
    // Room for count inputs in the per-input arrays.
    void GrowInputs(int count);
    void SourcesChanged();

    // Per-input arrays hold the inputs in use (a neuron made from a stored record costs
    // little more than the record); entries beyond them read as their initial 0.
    std::vector<Neuron*> SourceNeurons_;
    std::vector<double> CumulativeError_;
    std::string LayerName_;
    int Marker_ = 0;
    int TraceInputs_ = 0;
    // At least one entry: AcceptInput writes Inputs[0] even without inputs.
    std::vector<double> OwnInputs_ = std::vector<double>(1, 0.0);
    double Actual_ = 0.0;
    std::vector<std::string> InputNames_;
    std::vector<int> SourceIndex_;

    double* Weights_ = nullptr;
    double* Differences_ = nullptr;
    int Stride_ = 1;
    // Weights, differences, net and output of a neuron made alone.
    std::unique_ptr<double[]> OwnStore_;
    Layer* Owner_ = nullptr;
};
