#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "classlib/kohonen/Neuron.h"

class ByteReader;
class ByteWriter;

// Layer type whose neurons are NeuronKohonen map cells; every other type holds plain neurons.
constexpr int KOHONEN_LAYER = 4;
// Characters of WeightType, terminator included.
constexpr int WEIGHT_TYPE_BYTES = 20;

// A layer of neurons: the input layer or a square Kohonen map. Cells are addressed as
// index = column + row x Side.
//
// The layer owns its neurons' weights, differences, nets and outputs as contiguous arrays that
// the neurons view, and, while all its neurons read the same source neurons, one input vector
// they share. The layer-wide operations use these arrays directly; every result is the one the
// neuron-by-neuron operations give.
class Layer {
  public:
    explicit Layer(const std::string& name);
    ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    // Makes count neurons (NeuronKohonen for type KOHONEN_LAYER) replacing any earlier ones;
    // sets Side and, for a Kohonen layer, Neighborhood and TrainCount. -1 with a log line for a
    // negative count.
    int CreateNeurons(int type, int count);

    const std::string& GetName() const { return Name_; }
    int GetNeuronCount() const { return NeuronCount_; }
    int GetType() const { return Type_; }
    int GetSide() const { return Side_; }
    int GetMatrixRows() const { return MatrixRows_; }
    int GetMatrixCols() const { return MatrixCols_; }
    int GetSelected() const { return Selected_; }
    int GetLayerCount() const { return LayerCount_; }
    int GetTotalIterations() const { return TotalIterations_; }
    int GetTrainCount() const { return TrainCount_; }
    int GetNeighborCount() const { return NeighborCount_; }
    int GetCumulative() const { return Cumulative_; }
    int GetNeighborhood() const { return Neighborhood_; }
    int GetTrainOn() const { return TrainOn_; }
    int GetTrainCalls() const { return TrainCalls_; }
    int GetTrace() const { return Trace_; }
    int GetSwitch() const { return Switch_; }
    int GetDebug() const { return Debug_; }
    double GetRateStart() const { return RateStart_; }
    double GetRateEnd() const { return RateEnd_; }
    double GetAlpha() const { return Alpha_; }
    double GetBeta() const { return Beta_; }
    double GetEta() const { return Eta_; }
    double GetGain() const { return Gain_; }
    double GetRate() const { return Rate_; }
    const std::string& GetWeightType() const { return WeightType_; }

    // nullptr with a log line for an index outside 0..NeuronCount-1.
    Neuron* GetNeuronAddress(int i) const;
    Neuron* GetNeuron(int i) const;
    // -1 with a log line for a bad index.
    int GetHitCount(int i) const;
    // 0 for a bad index.
    int GetMarker(int i) const;
    // -1 with a log line for a bad index.
    int SetMarker(int i, int value);

    // -1 for a cell off the Side x Side square (no log line) or past the last neuron (logged).
    int RCToInt(int row, int col) const;
    // No checks; a layer without neurons gives (0, 0).
    void IntToRC(int index, int& row, int& col) const;
    // Between the weight vectors of neurons i and j (over the inputs of i); 0 with a log line
    // for a bad index.
    double GetEuclideanDistance(int i, int j) const;
    // sqrtf of neuron 0's input count: the farthest two weight vectors in 0..1 can be apart.
    double GetDistanceLimit() const;

    // The layer record of the net block (the name is written by the network).
    int Serialize(ByteWriter& writer) const;
    // Reads a layer record. -1 with a log line for a weight type over 19 characters, a neuron
    // count below 1 or beyond what the bytes left can hold, a neuron record the model cannot
    // hold, or a record that ends early. The stored TrainCount, NeighborCount and
    // Neighborhood win over the values CreateNeurons works out.
    int Load(ByteReader& reader);

    // Linking and propagation.
    void SetMatrixInfo(int rows, int cols);
    // Set by the network when it links its layers (borrowed).
    void SetLayers(const std::vector<std::unique_ptr<Layer>>* layers, int layerCount);
    // Points every neuron's inputs at their source neurons; 1 (with "Unable to link neuron" on
    // standard output) at the first input whose layer does not exist.
    int LinkNeurons();
    int UpdateInputs();
    int CalculateNet();
    int CalculateOutput();
    int CalculateAbsoluteNet();

    // Best fit and training. The row/column scans need MatrixRows x MatrixCols to lie on the
    // map (at most Side each, every cell a neuron); otherwise they refuse with a log line.
    // Index of the cell with the smallest Output (the earlier one in row-major order on a
    // tie), kept in Selected; 0 for the "Input" layer; -1 with a log line for a layer that is
    // not a Kohonen map or a matrix that does not fit.
    int SelectBestFit();
    // The runner-up to Selected, which stays as it is; 0 for the "Input" layer, -1 with a log
    // line when the matrix does not fit or there is no second neuron.
    int SelectSecondBest();
    // 1 when the best and second-best cells are not neighbours (diagonals count), else 0;
    // -1 with a log line when there is no valid selection to compare.
    int TopologicalError();
    // One training step for Selected: its hit count, then the neighbourhood update with the
    // current radius and learning rate. 0; -1 with a log line when TotalIterations is not
    // positive or the matrix does not fit.
    int Train();
    // Counts Selected as a hit (and its neighbourhood) without changing a weight.
    void IncrementSelected();
    // Makes cell the Selected one and counts it as IncrementSelected does.
    void IncrementCell(int cell);

    // What presenting inputs finds: the best cell, the runner-up and the best cell's output.
    struct Fit {
        int Best = -1;
        int Second = -1;
        double Distance = 0.0;
        // 1 when Best and Second are not neighbours (TopologicalError).
        int Topographic = 0;
    };
    // The search UpdateInputs, CalculateNet, CalculateOutput, SelectBestFit and
    // TopologicalError make for inputs (count of them), bit for bit, without changing the
    // layer: nets is the caller's scratch. Many threads may search at once while nothing
    // changes the weights. -1 (logged) unless the layer is a Kohonen map whose neurons share
    // count inputs, the matrix fits and there are two cells.
    int FindFit(const double* inputs, int count, std::vector<double>& nets, Fit& fit) const;
    // Works out how the neurons read their inputs, as the first UpdateInputs does; FindFit
    // needs it done.
    void PrepareInputs();
    void ClearCounts();

    // Weights and options.
    // Keeps at most 19 characters.
    void SetWeightType(const std::string& text);
    // Every neuron's weights by WeightType, cell by cell in index order, drawing from this
    // thread's generator or from the caller's.
    int InitWeights();
    int InitWeights(WeightGenerator& draws);
    // Scales the outputs to unit length; -1 (outputs set to 0) when their length is below
    // 1e-10.
    int Normalize();
    int SetLayerOption(const std::string& keyword, const std::string& value);
    int SetLayerOption(const std::string& keyword, int number);
    int SetLayerOption(const std::string& keyword, int neuronIndex, int number);

    // Reports.
    double ReportErrors(std::FILE* stream) const;
    void ReportInputs(std::FILE* stream) const;
    void ReportCumulativeErrors() const;

  private:
    friend class Neuron;

    enum class InputPlan { Unknown, Shared, Private };

    // Neuron side: room for count inputs per neuron in the weight store.
    void ReserveInputs(int count);
    // Neuron side: write out the cell's differences if they are still only implied; called
    // before anything changes the cell's weights or differences.
    void MaterializeDifferences(int cell);
    double Difference(int cell, int i) const;
    // Neuron side: sources, input counts or traces changed; the plan is worked out again.
    void InputPlanChanged() { Plan_ = InputPlan::Unknown; }
    // Shared when every neuron has the same input count (at least 1) and the same source
    // neurons, none missing; the neurons then view SharedInputs_.
    void MakeInputPlan();
    void BindNeurons();
    bool IsKohonen() const { return Type_ == KOHONEN_LAYER; }
    // Whether every cell of the MatrixRows x MatrixCols scans is a neuron of this layer;
    // logs "<operation> - Matrix ..." when not.
    bool MatrixFits(const char* operation) const;
    // The cell of Selected when the scans reach it.
    bool FindSelected(int& row, int& col) const;
    // The runner-up to best among values (one per cell) over the matrix.
    int SecondBestOf(const double* values, int best) const;
    // 1 when the two cells are not neighbours (diagonals count), else 0.
    int NotNeighbors(int first, int second) const;
    // Adds 1 to NeighborhoodCount of every cell of the square of radius Neighborhood.
    void CountNeighborhood(int row, int col);
    void UpdateNeighborhood(int row, int col);
    void AdjustCells(int first, int last);

    const std::vector<std::unique_ptr<Layer>>* Layers_ = nullptr;
    int TotalIterations_ = 0;
    int TrainCount_ = 0;
    int NeighborCount_ = 0;
    int Cumulative_ = 0;
    int Side_ = 0;
    int Neighborhood_ = 1;
    int Selected_ = -1;
    int TrainOn_ = 1;
    int Type_ = 0;
    int LayerCount_ = 0;
    int Trace_ = 0;
    int MatrixRows_ = 0;
    int MatrixCols_ = 0;
    int Debug_ = 0;
    double RateStart_ = 0.5;
    double RateEnd_ = 0.001;
    double Alpha_ = 0.01;
    double Beta_ = 0.05;
    double Eta_ = 0.05;
    double Gain_ = 1.0;
    double Rate_ = 0.0;
    std::string WeightType_ = "Default";
    std::string Name_;
    int Switch_ = 0;
    int NeuronCount_ = 0;
    int TrainCalls_ = 0;
    std::vector<std::unique_ptr<Neuron>> Neurons_;

    // Storage the neurons view. Weights and differences are cell-blocked (see
    // MapKernels.h) with room for InputCapacity_ inputs per cell.
    int InputCapacity_ = 1;
    std::vector<double> WeightStore_;
    std::vector<double> DifferenceStore_;
    std::vector<double> NetStore_;
    std::vector<double> OutputStore_;
    std::vector<double> SharedInputs_;
    // A shared distance computation leaves every cell's differences implied rather than
    // written: while DifferencesPending_[c] is set, difference i of cell c is its weight minus
    // PendingInputs_[i] (i < PendingCount_). They are written out when the cell's weights are
    // about to move, so what a neuron reads is always what the last computation found.
    std::vector<double> PendingInputs_;
    int PendingCount_ = 0;
    std::vector<std::uint8_t> DifferencesPending_;
    InputPlan Plan_ = InputPlan::Unknown;
    // Neurons with the input trace on, in index order (valid while the plan is Shared).
    std::vector<const Neuron*> Tracing_;
};
