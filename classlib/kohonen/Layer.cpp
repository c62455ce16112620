/*
 * Holds a map layer's weights, differences, nets and outputs in layer-owned arrays, the weights
 * and differences cell-blocked, and binds each neuron to its slice of them. A layer whose neurons
 * all read the same sources can then fetch inputs once, compute every distance in one blocked pass
 * and adjust a row of cells in one call. Data flows UpdateInputs to CalculateNet to
 * CalculateOutput to SelectBestFit to Train, each reading what the previous one wrote. The input
 * plan is decided on first use and forgotten whenever the neurons are rebuilt. Serialize and Load
 * write and read the same header order, followed by each neuron's record.
 */
#include "classlib/kohonen/Layer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "classlib/base/ByteReader.h"
#include "classlib/base/Routines.h"
#include "classlib/kohonen/MapKernels.h"
#include "classlib/kohonen/NeuronKohonen.h"

namespace {

// The smallest neuron records: input count and hit count, plus NeighborhoodCount and GID.
constexpr std::uint64_t PLAIN_RECORD_BYTES = 8;
constexpr std::uint64_t KOHONEN_RECORD_BYTES = 16;

// The standard conversions' reading of a text as a number, held to what an int can take
// (a text without a number, or "nan", reads as 0).
int ClampToInt(double value) {
    if (std::isnan(value))
        return 0;
    // An out-of-range double cast to int is undefined, so the range is settled first as doubles;
    // e.g. 3e9 becomes INT_MAX.
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

// Narrows strtol's long result, so on a 64-bit long a text such as 5000000000 gives INT_MAX rather
// than a wrapped value.
int ClampToInt(long value) {
    return static_cast<int>(
        std::clamp<long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Doubles a store must hold: whole blocks of CELL_BLOCK cells, each with capacity inputs; e.g. 10
// cells at capacity 3 need 2 x 3 x 8 = 48, the 6 padding cells of the last block included.
std::size_t StoreSize(int cells, int capacity) {
    const auto blocks = static_cast<std::size_t>((cells + CELL_BLOCK - 1) / CELL_BLOCK);
    return blocks * static_cast<std::size_t>(capacity) * CELL_BLOCK;
}

}  // namespace

Layer::Layer(const std::string& name)
    : Name_(name), SharedInputs_(MAX_INPUTS, 0.0), PendingInputs_(MAX_INPUTS, 0.0) {
    // sqrt(0) is 0, so the radius starts at 1 until CreateNeurons sets it from the cell count.
    Neighborhood_ = std::max(1, static_cast<int>(std::sqrt(0.0f)) / 4);
}

Layer::~Layer() = default;

// Rebuilds the layer for count neurons of type, discarding the old ones. For a Kohonen layer the
// radius becomes a quarter of the side, at least 1 (100 cells: 10 / 4 = 2), and the train counter
// restarts. The side is the square root truncated after adding 0.1, so 10 cells give side 3 with a
// partly empty last row.
int Layer::CreateNeurons(int type, int count) {
    if (count < 0) {
        LogF("Layer::CreateNeurons() - Invalid count: %d\n", count);
        return -1;
    }
    Neurons_.clear();
    NeuronCount_ = count;
    Type_ = type;
    const float root = std::sqrt(static_cast<float>(count));
    if (IsKohonen()) {
        Neighborhood_ = std::max(1, static_cast<int>(root) / 4);
        TrainCount_ = 0;
    }
    Side_ = static_cast<int>(root + 0.1);

    // The stores start with room for one input per cell, every weight 1.0; ReserveInputs widens
    // them.
    InputCapacity_ = 1;
    WeightStore_.assign(StoreSize(count, InputCapacity_), 1.0);
    DifferenceStore_.assign(StoreSize(count, InputCapacity_), 0.0);
    NetStore_.assign(static_cast<std::size_t>(count), 0.0);
    OutputStore_.assign(static_cast<std::size_t>(count), 0.0);
    DifferencesPending_.assign(static_cast<std::size_t>(count), 0);
    PendingCount_ = 0;
    Neurons_.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        if (IsKohonen()) {
            Neurons_.emplace_back(new NeuronKohonen(Name_, i, count, this));
        } else {
            Neurons_.emplace_back(new Neuron(Name_, i, count, this));
        }
    }
    // Binding has to follow the assign calls, since the neurons keep pointers into these vectors.
    BindNeurons();
    // New neurons have no sources yet, so the plan is decided again on the next UpdateInputs or
    // PrepareInputs.
    Plan_ = InputPlan::Unknown;
    return 0;
}

// Points each neuron at its weight and difference for input 0, with CELL_BLOCK between successive
// inputs, and at its own net and output entry. Rerun whenever a store is reallocated.
void Layer::BindNeurons() {
    for (int i = 0; i < NeuronCount_; ++i) {
        const long at = BlockedOffset(i, 0, InputCapacity_);
        Neurons_[static_cast<std::size_t>(i)]->BindStorage(
            WeightStore_.data() + at, DifferenceStore_.data() + at, CELL_BLOCK,
            NetStore_.data() + i, OutputStore_.data() + i);
    }
}

// Only grows, and never past MAX_INPUTS; a request at or below the current capacity keeps the
// layout as it is.
void Layer::ReserveInputs(int count) {
    if (count <= InputCapacity_)
        return;
    const int capacity = std::min(count, MAX_INPUTS);
    // Slots past the old capacity start with weight 1.0 and difference 0.0, as in a fresh store.
    std::vector<double> weights(StoreSize(NeuronCount_, capacity), 1.0);
    std::vector<double> differences(weights.size(), 0.0);
    // Counts the padding cells of the last block too (10 cells give 16), so every slot of the old
    // store is carried over.
    const int cells = static_cast<int>(weights.size() / static_cast<std::size_t>(capacity));
    for (int cell = 0; cell < cells; ++cell) {
        for (int i = 0; i < InputCapacity_; ++i) {
            const auto from = static_cast<std::size_t>(BlockedOffset(cell, i, InputCapacity_));
            const auto to = static_cast<std::size_t>(BlockedOffset(cell, i, capacity));
            weights[to] = WeightStore_[from];
            differences[to] = DifferenceStore_[from];
        }
    }
    WeightStore_ = std::move(weights);
    DifferenceStore_ = std::move(differences);
    InputCapacity_ = capacity;
    // The vectors were replaced, so the neurons' pointers are stale until rebound.
    BindNeurons();
}

// Writes out the differences CalculateNet left implied for this cell, weight minus pending input
// for each of the first PendingCount inputs, and clears its flag; a cell already written is left
// alone.
void Layer::MaterializeDifferences(int cell) {
    if (DifferencesPending_[static_cast<std::size_t>(cell)] == 0)
        return;
    for (int i = 0; i < PendingCount_; ++i) {
        const auto at = static_cast<std::size_t>(BlockedOffset(cell, i, InputCapacity_));
        DifferenceStore_[at] = WeightStore_[at] - PendingInputs_[static_cast<std::size_t>(i)];
    }
    DifferencesPending_[static_cast<std::size_t>(cell)] = 0;
}

// Reads a difference as if it had been written, without writing it: for a pending cell the first
// PendingCount entries come from weight minus pending input, the others from the store.
double Layer::Difference(int cell, int i) const {
    const auto at = static_cast<std::size_t>(BlockedOffset(cell, i, InputCapacity_));
    if (DifferencesPending_[static_cast<std::size_t>(cell)] != 0 && i < PendingCount_) {
        return WeightStore_[at] - PendingInputs_[static_cast<std::size_t>(i)];
    }
    return DifferenceStore_[at];
}

// Chooses Shared only when all neurons have the same positive input count, an identical source
// list without a null entry, and, past that count, stored inputs bit-equal to the shared vector's;
// otherwise every neuron keeps private inputs. Comparing bits keeps 0.0 and -0.0 apart.
void Layer::MakeInputPlan() {
    Plan_ = InputPlan::Private;
    Tracing_.clear();
    bool shared = !Neurons_.empty() && Neurons_[0]->InputCount_ > 0;
    if (shared) {
        const Neuron& first = *Neurons_[0];
        const int count = first.InputCount_;
        // A missing source is reported neuron by neuron, so such a layer updates privately.
        shared = std::find(first.SourceNeurons_.begin(), first.SourceNeurons_.end(), nullptr) ==
                 first.SourceNeurons_.end();
        for (const auto& neuron : Neurons_) {
            if (!shared)
                break;
            if (neuron->InputCount_ != count || neuron->SourceNeurons_ != first.SourceNeurons_) {
                shared = false;
                break;
            }
            // Inputs past the count are never written by an update; switching a neuron to
            // the shared vector must not change what it holds there.
            for (int i = count; i < MAX_INPUTS && shared; ++i) {
                shared = std::bit_cast<std::uint64_t>(neuron->InputAt(i)) ==
                         std::bit_cast<std::uint64_t>(SharedInputs_[static_cast<std::size_t>(i)]);
            }
            if (!shared)
                break;
        }
    }
    // Every neuron is switched either way, so one left sharing from an earlier plan returns to its
    // private inputs when the layer no longer qualifies.
    for (const auto& neuron : Neurons_) {
        if (shared) {
            neuron->ShareInputs(SharedInputs_.data());
            // Tracing neurons are collected because the shared update logs their inputs for them.
            if (neuron->TraceInputs_ == 1)
                Tracing_.push_back(neuron.get());
        } else {
            neuron->UnshareInputs();
        }
    }
    if (shared)
        Plan_ = InputPlan::Shared;
}

// Logs and returns null for an index outside 0..count-1.
Neuron* Layer::GetNeuronAddress(int i) const {
    if (i < 0 || i >= NeuronCount_) {
        LogF("Layer::GetNeuronAddress() - Invalid Index: %d, Count: %d\n", i, NeuronCount_);
        return nullptr;
    }
    return Neurons_[static_cast<std::size_t>(i)].get();
}

// Same check and result as GetNeuronAddress; only the logged text differs.
Neuron* Layer::GetNeuron(int i) const {
    if (i < 0 || i >= NeuronCount_) {
        LogF("Layer::GetNeuron() - Invalid Index: %d\n", i);
        return nullptr;
    }
    return Neurons_[static_cast<std::size_t>(i)].get();
}

// -1 marks a bad index, so callers must tell it apart from a real hit count.
int Layer::GetHitCount(int i) const {
    if (i < 0 || i >= NeuronCount_) {
        LogF("Layer::GetHitCount() Invalid Index: %d  NeuronCount: %d\n", i, NeuronCount_);
        return -1;
    }
    return Neurons_[static_cast<std::size_t>(i)]->GetHitCount();
}

// An index out of range reads as marker 0 without a log line.
int Layer::GetMarker(int i) const {
    if (i < 0 || i >= NeuronCount_)
        return 0;
    return Neurons_[static_cast<std::size_t>(i)]->GetMarker();
}

int Layer::SetMarker(int i, int value) {
    if (i < 0 || i >= NeuronCount_) {
        LogF("Layer::SetMarker() - Invalid Index (%d), NeuronCount: %d\n", i, NeuronCount_);
        return -1;
    }
    Neurons_[static_cast<std::size_t>(i)]->SetMarker(value);
    return 0;
}

// Maps (row, col) to row x Side + col, refusing positions off the square and the missing cells of
// a short last row; e.g. side 3 with 8 cells: (2, 2) gives 8 and is refused.
int Layer::RCToInt(int row, int col) const {
    if (row < 0 || col < 0 || row > Side_ - 1 || col > Side_ - 1)
        return -1;
    const int index = col + row * Side_;
    if (index > NeuronCount_ - 1) {
        LogF("Layer::RCToInt() - Index (%d) > NeuronCount (%d). R: %d  C: %d\n", index,
             NeuronCount_, row, col);
        return -1;
    }
    return index;
}

// The inverse of RCToInt for any index; when Side is zero or less it yields (0, 0).
void Layer::IntToRC(int index, int& row, int& col) const {
    if (Side_ <= 0) {
        row = 0;
        col = 0;
        return;
    }
    row = index / Side_;
    col = index - row * Side_;
}

// Distance between two cells' weight vectors over the first cell's input count; a bad index logs
// and gives 0.
double Layer::GetEuclideanDistance(int i, int j) const {
    if (i < 0 || i >= NeuronCount_) {
        LogF("Layer::GetEuclideanDistance() - Invalid Index 1: %d\n", i);
        return 0.0;
    }
    if (j < 0 || j >= NeuronCount_) {
        LogF("Layer::GetEuclideanDistance() - Invalid Index 2: %d\n", j);
        return 0.0;
    }
    const Neuron& a = *Neurons_[static_cast<std::size_t>(i)];
    const Neuron& b = *Neurons_[static_cast<std::size_t>(j)];
    double sum = 0.0;
    for (int k = 0; k < a.GetInputCount(); ++k) {
        const double difference = a.GetWeight(k) - b.GetWeight(k);
        sum += difference * difference;
    }
    return std::sqrt(sum);
}

// Square root of the first neuron's input count, taken in float; 0 for a layer without neurons.
double Layer::GetDistanceLimit() const {
    if (Neurons_.empty())
        return 0.0;
    return std::sqrt(static_cast<float>(Neurons_[0]->GetInputCount()));
}

// Writes the header in exactly the order Load reads it, then each neuron's record; the two must
// change together.
int Layer::Serialize(ByteWriter& writer) const {
    writer.WriteCountedText(WeightType_, true);
    writer.WriteInt32(NeuronCount_);
    writer.WriteInt32(Type_);
    writer.WriteInt32(TrainCount_);
    writer.WriteInt32(NeighborCount_);
    writer.WriteInt32(Neighborhood_);
    writer.WriteDouble(Alpha_);
    writer.WriteDouble(Beta_);
    writer.WriteInt32(MatrixRows_);
    writer.WriteInt32(MatrixCols_);
    writer.WriteInt32(Cumulative_);
    writer.WriteInt32(TotalIterations_);
    for (const auto& neuron : Neurons_)
        neuron->Serialize(writer);
    return 0;
}

// Reads and checks the header, rebuilds the neurons and lets each read its record. Weight type,
// Alpha, Beta, matrix size, Cumulative and TotalIterations are stored as soon as the header is
// read, before the count checks.
int Layer::Load(ByteReader& reader) {
    std::int32_t typeLength = 0;
    if (!reader.ReadInt32(typeLength)) {
        WriteLog("Layer::Load() - Unexpected end of net file.\n");
        return -1;
    }
    // The length is bounded before the buffer is allocated, so a corrupt length cannot request a
    // large allocation.
    if (typeLength < 0 || typeLength > WEIGHT_TYPE_BYTES) {
        LogF("Layer::Load() - Invalid weight type length (%d) in net file.\n", typeLength);
        return -1;
    }
    std::string weightType(static_cast<std::size_t>(typeLength), '\0');
    std::int32_t count = 0;
    std::int32_t type = 0;
    std::int32_t trainCount = 0;
    std::int32_t neighborCount = 0;
    std::int32_t neighborhood = 0;
    std::int32_t rows = 0;
    std::int32_t cols = 0;
    std::int32_t cumulative = 0;
    std::int32_t totalIterations = 0;
    double alpha = 0.0;
    double beta = 0.0;
    if (!reader.ReadBytes(weightType.data(), weightType.size()) || !reader.ReadInt32(count) ||
        !reader.ReadInt32(type) || !reader.ReadInt32(trainCount) ||
        !reader.ReadInt32(neighborCount) || !reader.ReadInt32(neighborhood) ||
        !reader.ReadDouble(alpha) || !reader.ReadDouble(beta) || !reader.ReadInt32(rows) ||
        !reader.ReadInt32(cols) || !reader.ReadInt32(cumulative) ||
        !reader.ReadInt32(totalIterations)) {
        WriteLog("Layer::Load() - Unexpected end of net file.\n");
        return -1;
    }
    // Cuts the text at its first NUL; find gives npos when there is none, so min keeps the whole
    // text.
    weightType.resize(std::min(weightType.size(), weightType.find('\0')));
    WeightType_ = weightType;
    Alpha_ = alpha;
    Beta_ = beta;
    MatrixRows_ = rows;
    MatrixCols_ = cols;
    Cumulative_ = cumulative;
    TotalIterations_ = totalIterations;
    if (count <= 0) {
        LogF("Layer::Load() - Invalid Neuron Count (%d) in net file.\n", count);
        return -1;
    }
    // Each neuron record takes at least recordBytes, so a count above Remaining() / recordBytes is
    // refused before anything is allocated; e.g. 160 bytes left allow at most 10 Kohonen neurons.
    // Dividing avoids overflowing count x recordBytes.
    const std::uint64_t recordBytes =
        type == KOHONEN_LAYER ? KOHONEN_RECORD_BYTES : PLAIN_RECORD_BYTES;
    if (static_cast<std::uint64_t>(count) > reader.Remaining() / recordBytes) {
        LogF("Layer::Load() - Neuron Count (%d) exceeds what is left of the net file.\n", count);
        return -1;
    }
    CreateNeurons(type, count);
    for (const auto& neuron : Neurons_) {
        if (neuron->Load(reader) != 0)
            return -1;
    }
    // Restored only after CreateNeurons, which resets TrainCount and the radius of a Kohonen
    // layer.
    TrainCount_ = trainCount;
    NeighborCount_ = neighborCount;
    Neighborhood_ = neighborhood;
    return 0;
}

void Layer::SetMatrixInfo(int rows, int cols) {
    MatrixRows_ = rows;
    MatrixCols_ = cols;
}

// Keeps the pointer, not a copy; LinkNeurons reads through it later, so the vector must still
// exist then.
void Layer::SetLayers(const std::vector<std::unique_ptr<Layer>>* layers, int layerCount) {
    Layers_ = layers;
    LayerCount_ = layerCount;
}

// Resolves each input by its source layer's name and points it at the neuron of the recorded index
// there. The first unresolved name stops with 1, leaving earlier inputs linked. An index outside
// the source layer gives a null source, which MakeInputPlan treats as a reason to update
// privately.
int Layer::LinkNeurons() {
    for (const auto& neuron : Neurons_) {
        for (int i = 0; i < neuron->GetInputCount(); ++i) {
            const std::string& name = neuron->GetInputName(i);
            const Layer* source = nullptr;
            // The last layer of that name wins.
            for (int l = 0; Layers_ && l < LayerCount_; ++l) {
                const Layer* candidate = (*Layers_)[static_cast<std::size_t>(l)].get();
                if (candidate->GetName() == name)
                    source = candidate;
            }
            if (!source) {
                std::fputs("Unable to link neuron\n", stdout);
                std::fflush(stdout);
                return 1;
            }
            neuron->SetSourceAddress(i, source->GetNeuronAddress(neuron->GetSourceIndex(i)));
        }
    }
    return 0;
}

// Under the shared plan the sources' outputs are read once into SharedInputs, through which every
// neuron sees them; otherwise each neuron fetches its own and the first error ends the pass.
int Layer::UpdateInputs() {
    if (Plan_ == InputPlan::Unknown)
        MakeInputPlan();
    if (Plan_ == InputPlan::Shared) {
        const Neuron& first = *Neurons_[0];
        const int count = first.InputCount_;
        for (int i = 0; i < count; ++i) {
            SharedInputs_[static_cast<std::size_t>(i)] =
                first.SourceNeurons_[static_cast<std::size_t>(i)]->GetOutput();
        }
        for (const Neuron* neuron : Tracing_) {
            for (int i = 0; i < count; ++i) {
                LogF("I: %d  Inp: %d  V: %f\n", neuron->GetIndex(), i,
                     SharedInputs_[static_cast<std::size_t>(i)]);
            }
        }
        return 0;
    }
    for (const auto& neuron : Neurons_) {
        const int result = neuron->UpdateInputs();
        if (result != 0) {
            LogF("Layer: %s, UpdateInputs Error.\n", Name_.c_str());
            return result;
        }
    }
    return 0;
}

// Under the shared plan every cell's squared distance goes into NetStore in one blocked pass, but
// no difference is written: the inputs are copied to PendingInputs and every cell flagged, and
// Difference or MaterializeDifferences supply them when asked.
int Layer::CalculateNet() {
    // A plain neuron computes nothing here.
    if (!IsKohonen())
        return 0;
    if (Plan_ == InputPlan::Shared) {
        const int count = Neurons_[0]->InputCount_;
        // Differences past the new count would no longer be implied by anything.
        if (count < PendingCount_) {
            for (int cell = 0; cell < NeuronCount_; ++cell)
                MaterializeDifferences(cell);
        }
        BlockedSquaredDistances(WeightStore_.data(), InputCapacity_, NeuronCount_,
                                SharedInputs_.data(), count, NetStore_.data());
        std::copy_n(SharedInputs_.begin(), count, PendingInputs_.begin());
        PendingCount_ = count;
        std::fill(DifferencesPending_.begin(), DifferencesPending_.end(), 1);
        return 0;
    }
    for (const auto& neuron : Neurons_) {
        const int result = neuron->CalculateNet();
        if (result != 0)
            return result;
    }
    return 0;
}

int Layer::CalculateOutput() {
    // Output = Net for both kinds of neuron; the gain is not used.
    std::copy(NetStore_.begin(), NetStore_.end(), OutputStore_.begin());
    return 0;
}

int Layer::CalculateAbsoluteNet() {
    for (const auto& neuron : Neurons_) {
        const int result = neuron->CalculateAbsoluteNet();
        if (result != 0)
            return result;
    }
    return 0;
}

// The searched matrix is rows x cols from the top-left corner; it must lie within the side and its
// last cell must exist: side 3 with 8 cells fits 3 x 2 (last cell 7) but not 3 x 3 (last cell 8).
// A zero dimension skips the second check.
bool Layer::MatrixFits(const char* operation) const {
    bool fits = NeuronCount_ > 0 && MatrixRows_ >= 0 && MatrixCols_ >= 0 && MatrixRows_ <= Side_ &&
                MatrixCols_ <= Side_;
    if (fits && MatrixRows_ > 0 && MatrixCols_ > 0) {
        fits = (MatrixRows_ - 1) * Side_ + MatrixCols_ - 1 <= NeuronCount_ - 1;
    }
    if (!fits) {
        LogF("%s - Matrix %d x %d does not fit the map (Side %d, NeuronCount %d)\n", operation,
             MatrixRows_, MatrixCols_, Side_, NeuronCount_);
    }
    return fits;
}

// The layer named Input is never searched and answers 0. Otherwise the cells of the matrix are
// compared by output and the index FirstSmallest returns becomes Selected, which Train,
// IncrementSelected and TopologicalError read.
int Layer::SelectBestFit() {
    if (Name_ == "Input")
        return 0;
    if (!IsKohonen()) {
        WriteLog("Layer::SelectBestFit() Did not return valid index\n");
        return -1;
    }
    if (!MatrixFits("Layer::SelectBestFit()"))
        return -1;
    const int best = FirstSmallest(OutputStore_.data(), MatrixRows_, MatrixCols_, Side_);
    Selected_ = best;
    if (Switch_ == 1)
        LogF("SN: %d\n", best);
    return best;
}

int Layer::SelectSecondBest() {
    if (Name_ == "Input")
        return 0;
    if (!MatrixFits("Layer::SelectSecondBest()"))
        return -1;
    // With cell 0 selected on a one-cell map there is no other cell to compare.
    if (Selected_ == 0 && NeuronCount_ < 2) {
        WriteLog("Layer::SelectSecondBest() - No second neuron\n");
        return -1;
    }
    return SecondBestOf(OutputStore_.data(), Selected_);
}

// From cell 0 (1 when 0 is the best) over the matrix, a cell strictly smaller wins.
int Layer::SecondBestOf(const double* values, int best) const {
    int second = best == 0 ? 1 : 0;
    // The starting cell is kept even if it lies outside the matrix, unless a matrix cell is
    // strictly smaller; on a tie the earlier cell holds.
    double smallest = values[second];
    for (int row = 0; row < MatrixRows_; ++row) {
        for (int col = 0; col < MatrixCols_; ++col) {
            const int index = row * Side_ + col;
            if (index != best && values[index] < smallest) {
                smallest = values[index];
                second = index;
            }
        }
    }
    return second;
}

// 1 when the cells are more than one row or one column apart, so diagonal cells count as
// neighbours: on side 3, cells 0 and 4 are (0,0) and (1,1), giving 0.
int Layer::NotNeighbors(int first, int second) const {
    int row1 = 0;
    int col1 = 0;
    int row2 = 0;
    int col2 = 0;
    IntToRC(first, row1, col1);
    IntToRC(second, row2, col2);
    return std::abs(row1 - row2) > 1 || std::abs(col1 - col2) > 1 ? 1 : 0;
}

// Relies on Selected from the last SelectBestFit or IncrementCell; -1 on any failure, else 0 or 1
// from NotNeighbors.
int Layer::TopologicalError() {
    if (Selected_ < 0 || Selected_ >= NeuronCount_) {
        LogF("Layer::TopologicalError() - Invalid selection: %d\n", Selected_);
        return -1;
    }
    const int second = SelectSecondBest();
    if (second < 0)
        return -1;
    return NotNeighbors(Selected_, second);
}

// Gives the selected cell's row and column and whether both lie inside the matrix.
bool Layer::FindSelected(int& row, int& col) const {
    // The scans visit each cell of the matrix once, so the selected cell is found at most once.
    if (Selected_ < 0 || Selected_ >= NeuronCount_)
        return false;
    IntToRC(Selected_, row, col);
    return row < MatrixRows_ && col < MatrixCols_;
}

// Returns 0 without counting while training is off. A selection outside the matrix also returns 0
// and trains nothing; otherwise the selected cell gains a hit and its neighbourhood is moved.
int Layer::Train() {
    if (TrainOn_ == 0)
        return 0;
    ++TrainCalls_;
    if (!IsKohonen()) {
        WriteLog("Layer::Train() - Error\n");
        return 0;
    }
    // The learning rate divides by TotalIterations.
    if (TotalIterations_ <= 0) {
        LogF("Layer::Train() - TotalIterations (%d) must be positive, not training\n",
             TotalIterations_);
        return -1;
    }
    if (!MatrixFits("Layer::Train()"))
        return -1;
    int row = 0;
    int col = 0;
    if (!FindSelected(row, col)) {
        WriteLog("Layer::Train() - No hit\n");
        return 0;
    }
    ++Neurons_[static_cast<std::size_t>(Selected_)]->HitCount_;
    UpdateNeighborhood(row, col);
    return 0;
}

// The rate falls linearly with the updates made: RateStart - (Cumulative / TotalIterations) x
// (RateStart - RateEnd); e.g. 0.5 to 0.1 with 250 of 1000 done gives 0.4.
void Layer::UpdateNeighborhood(int row, int col) {
    const int radius = Neighborhood_;
    ++Cumulative_;
    Rate_ = RateStart_ -
            (static_cast<double>(Cumulative_) / TotalIterations_) * (RateStart_ - RateEnd_);
    // Cells past the map's edge are refused by RCToInt; rows and columns beyond Side are
    // refused without a word, so the square is clipped to them up front.
    const int lastRow = std::min(row + radius, Side_ - 1);
    const int lastCol = std::min(col + radius, Side_ - 1);
    const int firstCol = std::max(0, col - radius);
    for (int r = std::max(0, row - radius); r <= lastRow; ++r) {
        // A row that lies on the neurons is one run of cells, without RCToInt's checks.
        if (firstCol <= lastCol && r * Side_ + lastCol <= NeuronCount_ - 1) {
            AdjustCells(r * Side_ + firstCol, r * Side_ + lastCol);
            continue;
        }
        // Reached when the row runs into the missing cells of a short last row; the cells RCToInt
        // accepts form one run from first to last.
        int first = -1;
        int last = -1;
        for (int c = firstCol; c <= lastCol; ++c) {
            const int index = RCToInt(r, c);
            if (index < 0)
                continue;
            if (first < 0)
                first = index;
            last = index;
        }
        if (first >= 0)
            AdjustCells(first, last);
    }
    // After NeighborCount + 1 updates the radius shrinks by one, never below 1; e.g. NeighborCount
    // 99 shrinks it every 100 updates.
    ++TrainCount_;
    if (TrainCount_ > NeighborCount_) {
        TrainCount_ = 0;
        Neighborhood_ = std::max(1, Neighborhood_ - 1);
    }
}

// Adjusts the cells first..last of one row (consecutive indices) and counts them.
void Layer::AdjustCells(int first, int last) {
    // Shared layers move the whole run in one blocked call, which is also handed the pending
    // inputs and flags; private layers move neuron by neuron at the current Rate.
    if (Plan_ == InputPlan::Shared) {
        BlockedAdjust(WeightStore_.data(), DifferenceStore_.data(), InputCapacity_, first, last,
                      SharedInputs_.data(), Neurons_[0]->InputCount_, Rate_, PendingInputs_.data(),
                      PendingCount_, DifferencesPending_.data());
    } else {
        for (int cell = first; cell <= last; ++cell) {
            Neurons_[static_cast<std::size_t>(cell)]->AdjustWeights(Rate_);
        }
    }
    // The cast holds because the only caller, through Train, has already checked IsKohonen.
    for (int cell = first; cell <= last; ++cell) {
        ++static_cast<NeuronKohonen&>(*Neurons_[static_cast<std::size_t>(cell)]).NeighborhoodCount_;
    }
}

// Counts a hit and a neighbourhood as Train does, without moving any weight.
void Layer::IncrementSelected() {
    if (!IsKohonen()) {
        WriteLog("Layer::IncrementSelected() - Not a Kohonen layer\n");
        return;
    }
    if (!MatrixFits("Layer::IncrementSelected()"))
        return;
    int row = 0;
    int col = 0;
    if (!FindSelected(row, col)) {
        WriteLog("Layer::IncrementSelected() - Bump failure\n");
        return;
    }
    ++Neurons_[static_cast<std::size_t>(Selected_)]->HitCount_;
    CountNeighborhood(row, col);
}

// Overwrites Selected, which SelectSecondBest and TopologicalError read afterwards.
void Layer::IncrementCell(int cell) {
    Selected_ = cell;
    IncrementSelected();
}

// Decides the plan without reading any input, so FindFit can be used before the first
// UpdateInputs.
void Layer::PrepareInputs() {
    if (Plan_ == InputPlan::Unknown)
        MakeInputPlan();
}

// Searches the caller's inputs rather than the layer's, writing only to the caller's nets and fit,
// so no layer state changes. It needs the shared plan, a matching input count and at least two
// cells, since a second best is reported.
int Layer::FindFit(const double* inputs, int count, std::vector<double>& nets, Fit& fit) const {
    if (!IsKohonen() || Plan_ != InputPlan::Shared || Neurons_[0]->InputCount_ != count ||
        NeuronCount_ < 2) {
        LogF("Layer::FindFit() - Layer %s cannot be searched this way\n", Name_.c_str());
        return -1;
    }
    if (!MatrixFits("Layer::FindFit()"))
        return -1;
    nets.resize(static_cast<std::size_t>(NeuronCount_));
    // The same kernel and FirstSmallest over the same matrix as CalculateNet and SelectBestFit, so
    // given the same inputs the best cell agrees with theirs.
    BlockedSquaredDistances(WeightStore_.data(), InputCapacity_, NeuronCount_, inputs, count,
                            nets.data());
    const int best = FirstSmallest(nets.data(), MatrixRows_, MatrixCols_, Side_);
    fit.Best = best;
    fit.Second = SecondBestOf(nets.data(), best);
    fit.Distance = nets[static_cast<std::size_t>(best)];
    fit.Topographic = NotNeighbors(best, fit.Second);
    return 0;
}

// Bumps the neighbourhood count of every existing cell within radius rows and columns of (row,
// col); positions off the map are skipped through RCToInt.
void Layer::CountNeighborhood(int row, int col) {
    const int radius = Neighborhood_;
    for (int r = row - radius; r <= row + radius; ++r) {
        for (int c = col - radius; c <= col + radius; ++c) {
            const int index = RCToInt(r, c);
            if (index < 0)
                continue;
            ++static_cast<NeuronKohonen&>(*Neurons_[static_cast<std::size_t>(index)])
                  .NeighborhoodCount_;
        }
    }
}

void Layer::ClearCounts() {
    for (const auto& neuron : Neurons_) {
        neuron->HitCount_ = 0;
        if (IsKohonen())
            static_cast<NeuronKohonen&>(*neuron).NeighborhoodCount_ = 0;
    }
}

// Keeps at most WEIGHT_TYPE_BYTES - 1 characters, within the length Load accepts.
void Layer::SetWeightType(const std::string& text) {
    WeightType_ = text.substr(0, WEIGHT_TYPE_BYTES - 1);
}

int Layer::InitWeights() {
    for (const auto& neuron : Neurons_)
        neuron->InitWeights(WeightType_);
    return 0;
}

int Layer::InitWeights(WeightGenerator& draws) {
    for (const auto& neuron : Neurons_)
        neuron->InitWeights(WeightType_, draws);
    return 0;
}

// Scales the outputs to unit Euclidean length, e.g. 3 and 4 become 0.6 and 0.8; below 1e-10 every
// output is zeroed and -1 returned.
int Layer::Normalize() {
    double sum = 0.0;
    for (double output : OutputStore_)
        sum += output * output;
    const double length = std::sqrt(sum);
    if (length < 0.0000000001) {
        LogF("Layer::Normalize() - Too small: %f\n", length);
        std::fill(OutputStore_.begin(), OutputStore_.end(), 0.0);
        return -1;
    }
    for (double& output : OutputStore_)
        output /= length;
    return 0;
}

// Unknown keywords are accepted and ignored with 0; a value holding no number reads as 0.
int Layer::SetLayerOption(const std::string& keyword, const std::string& value) {
    const char* text = value.c_str();
    if (keyword == "TRAIN") {
        if (value == "ON") {
            TrainOn_ = 1;
            WriteLog("Training is ON\n");
        } else if (value == "OFF") {
            TrainOn_ = 0;
            WriteLog("Training is OFF\n");
        } else {
            WriteLog("Invalid training option\n");
            return -1;
        }
    } else if (keyword == "GAIN") {
        Gain_ = std::strtod(text, nullptr);
        LogF("Setting GAIN to %f\n", Gain_);
    } else if (keyword == "ETA") {
        Eta_ = std::strtod(text, nullptr);
        LogF("Setting ETA to %f\n", Eta_);
    } else if (keyword == "TOTALITERATIONS") {
        // TOTALITERATIONS is read as an integer, while NEIGHBORHOOD and NEIGHBORCOUNT go through
        // strtod and are truncated, so "2.7" gives 2.
        TotalIterations_ = ClampToInt(std::strtol(text, nullptr, 10));
    } else if (keyword == "BETA") {
        Beta_ = std::strtod(text, nullptr);
    } else if (keyword == "ALPHA") {
        Alpha_ = std::strtod(text, nullptr);
    } else if (keyword == "NEIGHBORHOOD") {
        Neighborhood_ = ClampToInt(std::strtod(text, nullptr));
    } else if (keyword == "NEIGHBORCOUNT") {
        NeighborCount_ = ClampToInt(std::strtod(text, nullptr));
    }
    return 0;
}

int Layer::SetLayerOption(const std::string& keyword, int number) {
    if (keyword != "TRACE")
        return -1;
    Trace_ = number;
    return 0;
}

// The third argument is unused; SWITCH 1 makes SelectBestFit log each choice.
int Layer::SetLayerOption(const std::string& keyword, int neuronIndex, int) {
    if (keyword == "TRACENEURON") {
        if (neuronIndex < 0 || neuronIndex >= NeuronCount_)
            return -1;
        return Neurons_[static_cast<std::size_t>(neuronIndex)]->SetNeuronOption("TRACENEURON");
    }
    if (keyword == "SWITCH") {
        Switch_ = neuronIndex;
        return 0;
    }
    return -1;
}

// Sums what each neuron's ReportError returns.
double Layer::ReportErrors(std::FILE* stream) const {
    double total = 0.0;
    for (const auto& neuron : Neurons_)
        total += neuron->ReportError(stream);
    return total;
}

void Layer::ReportInputs(std::FILE* stream) const {
    for (const auto& neuron : Neurons_)
        neuron->ReportInput(stream);
}

// The layer named Input reports nothing.
void Layer::ReportCumulativeErrors() const {
    if (Name_ == "Input")
        return;
    for (const auto& neuron : Neurons_)
        neuron->ReportCumulativeErrors();
}
