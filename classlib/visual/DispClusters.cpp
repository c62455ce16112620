#include "classlib/visual/DispClusters.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "classlib/base/ByteReader.h"
#include "classlib/base/ColorTables.h"
#include "classlib/base/Fatal.h"
#include "classlib/base/Routines.h"
#include "classlib/base/UserMessages.h"
#include "classlib/kohonen/Layer.h"
#include "classlib/kohonen/NeuronKohonen.h"
#include "classlib/visual/VisStudy.h"

namespace {

constexpr std::int32_t SIGNATURE_LENGTH = 12;
constexpr char CLUSTER_SIGNATURE[] = "DispClusters";
static_assert(sizeof CLUSTER_SIGNATURE == SIGNATURE_LENGTH + 1);
// Bytes of one centroid in the cluster block: ErrorSum and MemberWeight.
constexpr std::uint64_t CENTROID_BYTES = 8 + 4;
// A worker redraws its progress at most this often; results never depend on it.
constexpr auto PUBLISH_INTERVAL = std::chrono::milliseconds(100);
// Beyond this side the cell count no longer fits an int.
constexpr int MAX_SIDE = 46340;

// The segmentation's process-wide state (one set however many DispClusters exist).
struct ClusterModule {
    std::mutex Mutex;
    int CentroidCount = 0;
    int ValueCount = 0;
    std::vector<Centroid> Centroids;
    std::vector<Centroid> Best;
    CenterListArray CenterList{};
    char Debug = 0;

    ClusterModule() { CenterList[0] = -1; }
};

// Never destroyed: a fatal exit may leave the mutex held, and nothing needs tearing down.
ClusterModule& Module() {
    static ClusterModule* module = new ClusterModule;
    return *module;
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

int NeighborhoodCountOf(const Neuron* n) {
    const auto* k = dynamic_cast<const NeuronKohonen*>(n);
    return k ? k->GetNeighborhoodCount() : 0;
}

Centroid EmptyCentroid(int values) {
    Centroid c;
    c.OldValues.assign(std::size_t(values), 0.0);
    c.Values.assign(std::size_t(values), 0.0);
    c.Sums.assign(std::size_t(values), 0.0);
    return c;
}

// CreateCentroids on the given arrays: logs as the module's would, including the line for
// deleting when the module holds none. Returns true when it created them.
bool MakeCentroids(int count, int valueCount, std::vector<Centroid>& current,
                   std::vector<Centroid>& best, bool moduleHasCentroids) {
    if (valueCount < 1) {
        WriteLog("DispClusters::CreateCentroids - value count <= 0\n");
        return false;
    }
    if (count < 1) {
        WriteLog("DispClusters::CreateCentroids - called with count <= 0\n");
        return false;
    }
    if (!moduleHasCentroids) {
        WriteLog("DispClusters::DeleteCentroids() - called with NULL Centroids\n");
    }
    current.assign(std::size_t(count), EmptyCentroid(valueCount));
    best = current;
    return true;
}

}  // namespace

DispClusters::DispClusters(int side, int maxNames) : MaxNames_(std::max(maxNames, 0)) {
    if (side < 0 || side > MAX_SIDE)
        Fatal(1, "DispClusters::DispClusters() - NULL ScreenArray\n");
    Side_ = side;
    CellCount_ = side * side;
    ScreenArray_.assign(std::size_t(CellCount_), SLOT_UNASSIGNED);
}

DispClusters::~DispClusters() {
    std::lock_guard lock(StateMutex());
    ClusterModule& m = Module();
    m.Centroids.clear();
    m.Best.clear();
    m.CentroidCount = 0;
}

std::mutex& DispClusters::StateMutex() {
    return Module().Mutex;
}

int DispClusters::CentroidCount() {
    std::lock_guard lock(StateMutex());
    return Module().CentroidCount;
}

int DispClusters::ValueCount() {
    std::lock_guard lock(StateMutex());
    return Module().ValueCount;
}

std::vector<Centroid> DispClusters::Centroids() {
    std::lock_guard lock(StateMutex());
    return Module().Centroids;
}

std::vector<Centroid> DispClusters::BestCentroids() {
    std::lock_guard lock(StateMutex());
    return Module().Best;
}

CenterListArray DispClusters::CenterList() {
    std::lock_guard lock(StateMutex());
    return Module().CenterList;
}

int DispClusters::SetName(const std::string& name) {
    if (static_cast<int>(Names_.size()) >= MaxNames_) {
        WriteLog("DispClusters::SetName() - NamesUsed >= MaxNames\n");
        return -1;
    }
    Names_.push_back(name);
    return 0;
}

void DispClusters::SetLayer(Layer* layer) {
    std::lock_guard lock(StateMutex());
    TheLayer_ = layer;
}

int DispClusters::CreateCentroids(int count) {
    std::lock_guard lock(StateMutex());
    ClusterModule& m = Module();
    Neuron* cell1 =
        TheLayer_ && TheLayer_->GetNeuronCount() > 1 ? TheLayer_->GetNeuron(1) : nullptr;
    m.ValueCount = cell1 ? cell1->GetInputCount() : 0;
    std::vector<Centroid> current, best;
    if (MakeCentroids(count, m.ValueCount, current, best, !m.Centroids.empty())) {
        m.Centroids = std::move(current);
        m.Best = std::move(best);
    }
    return count;
}

void DispClusters::DeleteCentroids() {
    std::lock_guard lock(StateMutex());
    ClusterModule& m = Module();
    if (m.Centroids.empty())
        WriteLog("DispClusters::DeleteCentroids() - called with NULL Centroids\n");
    m.Centroids.clear();
    m.Best.clear();
}

bool DispClusters::HasVectors(int j) const {
    const ClusterModule& m = Module();
    return j >= 0 && j < static_cast<int>(m.Centroids.size()) &&
           !m.Centroids[std::size_t(j)].Values.empty();
}

double DispClusters::DistanceLocked(int j, int n) const {
    const ClusterModule& m = Module();
    if (m.Centroids.empty())
        Fatal(1, "GetEuclideanDistance exit\n");
    Neuron* cell =
        TheLayer_ && n >= 0 && n < TheLayer_->GetNeuronCount() ? TheLayer_->GetNeuron(n) : nullptr;
    if (!cell)
        Fatal(1, Format("DispClusters::GetEuclideanDistance() - Invalid NeuronIndex: %d\n", n));
    if (j < 0 || j >= m.CentroidCount || j >= static_cast<int>(m.Centroids.size())) {
        Fatal(1, Format("DispClusters::GetEuclideanDistance() - Invalid CentroidIndex: %d\n", j));
    }
    const std::vector<double>& values = m.Centroids[std::size_t(j)].Values;
    if (cell->GetInputCount() != m.ValueCount || static_cast<int>(values.size()) < m.ValueCount) {
        Fatal(1, Format("WC: %d  CC: %d\n", cell->GetInputCount(), m.ValueCount));
    }
    double sum = 0.0;
    for (int i = 0; i < m.ValueCount; ++i) {
        const double d = cell->GetWeight(i) - values[std::size_t(i)];
        sum += d * d;
    }
    return std::sqrt(sum);
}

double DispClusters::GetEuclideanDistance(int j, int n) {
    std::lock_guard lock(StateMutex());
    return DistanceLocked(j, n);
}

int DispClusters::CheckCells(Layer* layer, bool fromShowDivisions) {
    for (int n = 0; n < CellCount_; ++n) {
        if (layer->GetNeuronAddress(n))
            continue;
        const int row = Side_ ? n / Side_ : 0;
        if (fromShowDivisions) {
            WriteLog("DispClusters::ShowDivisions() - NULL Neuron Pointer (1)\n");
            LogF("DispClusters::ShowDivisions() Row: %d Col: %d Index: %d\n", row, n - row * Side_,
                 n);
            Messages().ShowMessage(
                "DispClusters::ShowDivisions(#1) - Error info recorded to logfile.", "Note:");
        } else {
            WriteLog("DispClusters::BuildKClusters() - NULL Neuron Pointer (1)\n");
            LogF("DispClusters::BuildKClusters() Index: %d \n", n);
            Messages().ShowMessage(
                "DispClusters::BuildKClusters(#2) - Error info recorded to logfile.", "Note:");
        }
        return -1;
    }
    return 0;
}

// Everything the segmentation reads from the map, copied once: the weights do not change
// while the viewer runs, and the copy lets the worker compute without holding the lock.
struct DispClusters::MapCopy {
    std::vector<double> Weights;
    std::vector<std::int32_t> Counts;
    int MismatchCell = -1;  // first cell whose input count is not the value count
    int MismatchCount = 0;
    double Limit = 0.0;
};

void DispClusters::CommitAssignment(Layer* layer, const std::vector<int>& winner,
                                    const std::vector<int>& closest) {
    // Caller holds the lock.
    TotalCount_ = 0;
    AssignedCount_ = 0;
    const bool study = BaseVisual_ != nullptr;
    auto recordCount = [&](int n) -> std::int64_t {
        const std::size_t r = std::size_t(n) + 1;
        return r < BaseVisual_->Segments.size() ? BaseVisual_->Segments[r].SelectedTotals[0] : 0;
    };
    for (int n = 0; n < CellCount_; ++n) {
        Neuron* cell = layer->GetNeuron(n);
        const int w = winner[std::size_t(n)];
        ScreenArray_[std::size_t(n)] = w;
        cell->SetGID(w + 1);
        cell->SetMarker(0);
        if (study) {
            TotalCount_ += recordCount(n);
            const std::size_t r = std::size_t(n) + 1;
            if (r < BaseVisual_->Segments.size())
                BaseVisual_->Segments[r].Group = w + 1;
            AssignedCount_ += recordCount(n);
        }
    }
    for (int c : closest) {
        if (c >= 0)
            layer->GetNeuron(c)->SetMarker(1);
    }
    Coverage_ = TotalCount_ < 1 ? 0.0
                                : static_cast<double>(AssignedCount_) /
                                      static_cast<double>(TotalCount_) * 100.0;
}

int DispClusters::ShowDivisions(Layer* layer) {
    if (!layer || CheckCells(layer, true) != 0)
        return -1;
    {
        std::lock_guard lock(StateMutex());
        ClusterModule& m = Module();
        TheLayer_ = layer;
        bool ready = m.CentroidCount > 0;
        for (int j = 0; ready && j < m.CentroidCount; ++j)
            ready = HasVectors(j);
        if (!ready) {
            WriteLog(
                "DispClusters::ShowDivisions() - Centroids have no values; segment the map "
                "first\n");
            return -1;
        }
        std::vector<double> weights;
        std::vector<std::int32_t> counts;
        for (int n = 0; n < CellCount_; ++n) {
            Neuron* cell = layer->GetNeuron(n);
            if (cell->GetInputCount() != m.ValueCount) {
                Fatal(1, Format("WC: %d  CC: %d\n", cell->GetInputCount(), m.ValueCount));
            }
            for (int i = 0; i < m.ValueCount; ++i)
                weights.push_back(cell->GetWeight(i));
            counts.push_back(NeighborhoodCountOf(cell));
        }
        KMeansKernel kernel(CellCount_, m.ValueCount, std::move(weights), std::move(counts),
                            layer->GetDistanceLimit());
        std::vector<Centroid> work(m.Centroids.begin(), m.Centroids.begin() + m.CentroidCount);
        std::vector<int> winner, closest;
        kernel.AssignAll(work, winner, &closest);
        std::move(work.begin(), work.end(), m.Centroids.begin());
        CommitAssignment(layer, winner, closest);
    }
    if (View_)
        View_->Repaint();
    return 0;
}

int DispClusters::AutoSegment(Layer* layer, int requested, Progress* progress) {
    {
        std::lock_guard lock(StateMutex());
        Manual_ = false;
    }
    return KMeansProcessing(layer, requested, progress);
}

int DispClusters::KMeansProcessing(Layer* layer, int requested, Progress* progress) {
    if (View_)
        View_->Show(1);
    if (requested > CellCount_) {
        LogF("DispClusters::KMeansProcessing() - Adjusting segments from  %d to %d\n", requested,
             CellCount_);
        requested = CellCount_;
    }
    if (!layer) {
        WriteLog("DispClusters::KMeansProcessing() - Null view layer\n");
        return -1;
    }
    if (requested > MAX_CENTERS) {
        LogF("DispClusters::KMeansProcessing() - Requested count %d is above %d, refused\n",
             requested, MAX_CENTERS);
        return -1;
    }
    if (CheckCells(layer, true) != 0)
        return -1;

    MapCopy map;
    int valueCount = 0;
    bool moduleHasCentroids = false;
    CenterListArray list{};
    std::vector<int> oldScreen;
    std::vector<int> oldMarkers;
    {
        std::lock_guard lock(StateMutex());
        TheLayer_ = layer;
        Neuron* cell1 = CellCount_ > 1 ? layer->GetNeuron(1) : nullptr;
        valueCount = cell1 ? cell1->GetInputCount() : 0;
        moduleHasCentroids = !Module().Centroids.empty();
        list = Module().CenterList;
        for (int n = 0; n < CellCount_; ++n) {
            const Neuron* cell = layer->GetNeuron(n);
            if (cell->GetInputCount() != valueCount && map.MismatchCell < 0) {
                map.MismatchCell = n;
                map.MismatchCount = cell->GetInputCount();
            }
            for (int i = 0; i < valueCount; ++i) {
                map.Weights.push_back(i < cell->GetInputCount() ? cell->GetWeight(i) : 0.0);
            }
            map.Counts.push_back(NeighborhoodCountOf(cell));
            oldMarkers.push_back(cell->GetMarker());
        }
        map.Limit = layer->GetDistanceLimit();
        oldScreen = ScreenArray_;
    }

    std::vector<Centroid> current, best;
    const bool created = MakeCentroids(requested, valueCount, current, best, moduleHasCentroids);
    if (requested < 2) {
        WriteLog("DispClusters::KMeansProcessing - CentroidCount <= 1/n");
        Fatal(1, Format("DispClusters::KMeansProcessing RequestedSegmentCount: %d\n", requested));
    }
    if (View_)
        View_->BringToTop();
    // What the first distance of the first restart would meet.
    if (!created)
        Fatal(1, "GetEuclideanDistance exit\n");
    if (map.MismatchCell >= 0)
        Fatal(1, Format("WC: %d  CC: %d\n", map.MismatchCount, valueCount));

    KMeansKernel kernel(CellCount_, valueCount, std::move(map.Weights), std::move(map.Counts),
                        map.Limit);
    KMeansKernel::AssignHook hook;
    auto lastShown = std::chrono::steady_clock::now();
    bool shownAny = false;
    if (View_) {
        hook = [&](const std::vector<int>& winner, const std::vector<Centroid>& centroids) {
            const auto now = std::chrono::steady_clock::now();
            if (now - lastShown < PUBLISH_INTERVAL)
                return;
            lastShown = now;
            shownAny = true;
            const std::vector<int> centres = kernel.ClosestCells(centroids);
            {
                std::lock_guard lock(StateMutex());
                ScreenArray_ = winner;
                for (int n = 0; n < CellCount_; ++n)
                    layer->GetNeuron(n)->SetMarker(0);
                for (int c : centres) {
                    if (c >= 0)
                        layer->GetNeuron(c)->SetMarker(1);
                }
            }
            View_->Repaint();
        };
    }
    if (!kernel.Run(requested, list, current, best, progress, hook)) {
        if (shownAny) {
            std::lock_guard lock(StateMutex());
            ScreenArray_ = oldScreen;
            for (int n = 0; n < CellCount_; ++n)
                layer->GetNeuron(n)->SetMarker(oldMarkers[std::size_t(n)]);
        }
        if (View_)
            View_->Repaint();
        return 1;
    }
    std::vector<int> winner, closest;
    kernel.AssignAll(current, winner, &closest);
    {
        std::lock_guard lock(StateMutex());
        ClusterModule& m = Module();
        m.ValueCount = valueCount;
        m.CentroidCount = requested;
        m.Centroids = std::move(current);
        m.Best = std::move(best);
        m.CenterList = list;
        SegmentCount_ = requested;
        CommitAssignment(layer, winner, closest);
    }
    if (View_)
        View_->Repaint();
    return 0;
}

void DispClusters::ManualSegInit() {
    {
        std::lock_guard lock(StateMutex());
        ClusterModule& m = Module();
        // Every cell starts outside the region, in segment 2: the count is 2 from now on, so
        // a save or a Redisplay before the first click must not meet an older, larger number.
        if (TheLayer_) {
            for (int n = 0; n < TheLayer_->GetNeuronCount(); ++n) {
                Neuron* cell = TheLayer_->GetNeuron(n);
                cell->SetMarker(-1);
                if (n < CellCount_)
                    cell->SetGID(2);
            }
        }
        Manual_ = true;
        m.CentroidCount = 2;
        Neuron* cell1 =
            TheLayer_ && TheLayer_->GetNeuronCount() > 1 ? TheLayer_->GetNeuron(1) : nullptr;
        m.ValueCount = cell1 ? cell1->GetInputCount() : 0;
        std::vector<Centroid> current, best;
        if (MakeCentroids(2, m.ValueCount, current, best, !m.Centroids.empty())) {
            m.Centroids = std::move(current);
            m.Best = std::move(best);
        }
        std::fill(ScreenArray_.begin(), ScreenArray_.end(), 1);
    }
    if (View_) {
        View_->Show(1);
        View_->Repaint();
    } else {
        WriteLog("DispClusters::ManualSegInit() - hWndMain is NULL\n");
    }
}

std::string DispClusters::LocateRegionLocked(int j) {
    ClusterModule& m = Module();
    if (j >= m.CentroidCount) {
        LogF("DispClusters::LocateRegion() - Invalid Index: %d\n", j);
        return {};
    }
    if (!HasVectors(j) || !TheLayer_) {
        LogF("DispClusters::LocateRegion() - Centroid %d has no values; segment the map first\n",
             j);
        return {};
    }
    int cells = 0;
    std::int64_t samples = 0;
    const bool study = BaseVisual_ != nullptr;
    for (int n = 0; n < CellCount_; ++n) {
        const double d = DistanceLocked(j, n);
        Neuron* cell = TheLayer_->GetNeuron(n);
        if (d < Radius_) {
            cell->SetGID(1);
            ScreenArray_[std::size_t(n)] = 0;
            ++cells;
            const std::size_t r = std::size_t(n) + 1;
            if (study && r < BaseVisual_->Segments.size()) {
                samples += BaseVisual_->Segments[r].SelectedTotals[0];
            }
        } else {
            cell->SetGID(2);
            ScreenArray_[std::size_t(n)] = 1;
        }
    }
    double percent = 0.0;
    if (study && !BaseVisual_->Segments.empty() && BaseVisual_->Segments[0].SelectedTotals[0] > 0) {
        percent = static_cast<double>(samples) / BaseVisual_->Segments[0].SelectedTotals[0] * 100.0;
    }
    return Format("Cells: %d, Samples: %ld,  %5.2f %%", cells, static_cast<long>(samples), percent);
}

void DispClusters::LocateRegion(int j) {
    std::string title;
    {
        std::lock_guard lock(StateMutex());
        title = LocateRegionLocked(j);
    }
    Notify(true, title);
}

void DispClusters::NewMatch(double delta, int cell) {
    std::string title;
    {
        std::lock_guard lock(StateMutex());
        ClusterModule& m = Module();
        if (!HasVectors(0) || !TheLayer_) {
            WriteLog(
                "DispClusters::NewMatch() - Centroids have no values; segment the map first\n");
            return;
        }
        Radius_ += delta;
        if (cell < 0)
            cell = HitTest(MouseX_, MouseY_);
        if (cell < 0 || cell >= CellCount_) {
            LogF("DispClusters::NewMatch() - Error: Invalid index: %d\n", cell);
            return;
        }
        m.CenterList[0] = cell;
        for (int n = 0; n < TheLayer_->GetNeuronCount(); ++n)
            TheLayer_->GetNeuron(n)->SetMarker(0);
        Neuron* clicked = TheLayer_->GetNeuron(cell);
        clicked->SetMarker(1);
        if (Radius_ < MINIMUM_RADIUS)
            Radius_ = MINIMUM_RADIUS;
        m.ValueCount = clicked->GetInputCount();
        std::vector<double>& values = m.Centroids[0].Values;
        values.resize(std::size_t(m.ValueCount));
        for (int i = 0; i < m.ValueCount; ++i)
            values[std::size_t(i)] = clicked->GetWeight(i);
        const double limit = TheLayer_->GetDistanceLimit();
        if (limit < Radius_)
            Radius_ = limit;
        title = LocateRegionLocked(0);
        LastCenter_ = cell;
    }
    Notify(true, title);
    if (ChangeCallback_)
        ChangeCallback_();
}

std::string DispClusters::CellTitle(const char* format, int cell, bool withPosition) const {
    // Caller holds the lock; TheLayer_ is set and cell is on the map.
    const Neuron* n = TheLayer_->GetNeuron(cell);
    auto name = [&](int i) -> const char* {
        return i >= 0 && i < static_cast<int>(Names_.size()) ? Names_[std::size_t(i)].c_str() : "";
    };
    const char* first = name(n->GetLargestWeightIndex());
    const char* second = name(n->GetSecondLargestWeightIndex());
    if (withPosition) {
        const int row = cell / Side_;
        return Format(format, row, cell - row * Side_, n->GetGID(), first, second);
    }
    return Format(format, n->GetGID(), first, second);
}

void DispClusters::SetSelectedCell(int cell) {
    if (cell < 0 || cell >= CellCount_)
        return;
    std::string title;
    int previous = 0;
    int previousSlot = SLOT_UNASSIGNED;
    {
        std::lock_guard lock(StateMutex());
        if (!TheLayer_)
            Fatal(1, "DispClusters::SetSelectedCell() - TheLayer is NULL\n");
        title = CellTitle("Cell (%d, %d), Segment # %d - %s, %s", cell, true);
        previous = SelectedCell_;
        if (previous >= 0 && previous < CellCount_)
            previousSlot = ScreenArray_[std::size_t(previous)];
        SelectedCell_ = cell;
    }
    SetTitle(title);
    if (View_) {
        if (previous >= 0 && previous < CellCount_)
            View_->PaintCell(previous, previousSlot);
        View_->PaintCell(cell, SLOT_HIGHLIGHT);
    }
}

void DispClusters::MouseMove(int x, int y) {
    std::string title;
    {
        std::lock_guard lock(StateMutex());
        MouseX_ = x;
        MouseY_ = y;
        const int cell = HitTest(x, y);
        if (!TheLayer_ || cell < 0 || Manual_)
            return;
        title = CellTitle("Segment # %d - %s, %s", cell, false);
    }
    SetTitle(title);
}

void DispClusters::LeftButtonDown(int x, int y) {
    bool manual = false;
    {
        std::lock_guard lock(StateMutex());
        MouseX_ = x;
        MouseY_ = y;
        manual = Manual_;
    }
    if (manual)
        NewMatch(0.0, -1);
}

void DispClusters::RightButtonDown(int x, int y) {
    bool act = false;
    {
        std::lock_guard lock(StateMutex());
        MouseX_ = x;
        MouseY_ = y;
        act = Manual_ && Coverage_ < 100.0;
    }
    if (act)
        NewMatch(0.0, -1);
}

void DispClusters::KeyUp() {
    if (IsManual())
        NewMatch(+0.1, GetLastCenter());
}

void DispClusters::KeyDown() {
    if (IsManual())
        NewMatch(-0.1, GetLastCenter());
}

void DispClusters::Serialize(ByteWriter& out) const {
    std::lock_guard lock(StateMutex());
    const ClusterModule& m = Module();
    out.WriteInt32(SIGNATURE_LENGTH);
    out.WriteBytes(CLUSTER_SIGNATURE, sizeof CLUSTER_SIGNATURE);
    out.WriteInt32(m.CentroidCount);
    for (int j = 0; j < m.CentroidCount; ++j) {
        // A count set without centroids behind it (creation refused) writes empty records.
        const bool have = j < static_cast<int>(m.Centroids.size());
        out.WriteDouble(have ? m.Centroids[std::size_t(j)].ErrorSum : 0.0);
        out.WriteInt32(have ? m.Centroids[std::size_t(j)].MemberWeight : 0);
    }
}

int DispClusters::DeSerialize(ByteReader& in) {
    std::int32_t length = 0;
    if (!in.ReadInt32(length)) {
        WriteLog("DispClusters::DeSerialize() - Block ends early\n");
        return -1;
    }
    if (length != SIGNATURE_LENGTH)
        Fatal(1, "DispClusters::DeSerialize() - Signature Length Mismatch\n");
    std::string signature;
    if (!in.ReadFixedText(signature, sizeof CLUSTER_SIGNATURE)) {
        WriteLog("DispClusters::DeSerialize() - Block ends early\n");
        return -1;
    }
    if (signature != CLUSTER_SIGNATURE)
        Fatal(1, "DispClusters::DeSerialize() - Signature Mismatch\n");
    std::int32_t k = 0;
    if (!in.ReadInt32(k) || k < 0 || std::uint64_t(k) > in.Remaining() / CENTROID_BYTES) {
        LogF("DispClusters::DeSerialize() - Invalid segment count: %d\n", k);
        return -1;
    }
    std::vector<Centroid> read(static_cast<std::size_t>(k));
    for (Centroid& c : read) {
        in.ReadDouble(c.ErrorSum);
        in.ReadInt32(c.MemberWeight);
    }
    std::lock_guard lock(StateMutex());
    ClusterModule& m = Module();
    m.CentroidCount = k;
    SegmentCount_ = k;
    m.Centroids = std::move(read);
    m.Best.clear();
    return k;
}

int DispClusters::GetSegmentCount() const {
    std::lock_guard lock(StateMutex());
    return Manual_ ? 2 : SegmentCount_;
}

void DispClusters::SetClientArea(int left, int top, int width, int height) {
    (void)left;
    std::lock_guard lock(StateMutex());
    MapLayout l;
    if (Side_ > 0) {
        l.CellWidth = (width - 2 * BORDER) / Side_;
        l.MapWidth = l.CellWidth * Side_;
        l.CellHeight = (height - 20) / Side_;
        l.MapHeight = l.CellHeight * Side_;
        l.Left = (width - l.MapWidth) / 2;
        l.Top = top + (height - l.MapHeight) / 2;
    }
    Layout_ = l;
}

DispClusters::MapLayout DispClusters::GetLayout() const {
    std::lock_guard lock(StateMutex());
    return Layout_;
}

int DispClusters::HitTest(int x, int y) const {
    const MapLayout& l = Layout_;
    if (x < l.Left || x > l.Left + l.MapWidth || y < l.Top || y > l.Top + l.MapHeight)
        return -1;
    if (l.CellWidth <= 0 || l.CellHeight <= 0)
        return -1;
    const int column = (x - l.Left) / l.CellWidth;
    const int row = (y - l.Top) / l.CellHeight;
    if (column >= Side_ || row >= Side_)
        return -1;
    return column + row * Side_;
}

DispClusters::CellRect DispClusters::GetCellRect(int cell) const {
    const MapLayout l = GetLayout();
    const int row = Side_ ? cell / Side_ : 0;
    const int column = cell - row * Side_;
    return {l.Left + column * l.CellWidth + 1, l.Top + row * l.CellHeight + 1,
            l.Left + (column + 1) * l.CellWidth, l.Top + (row + 1) * l.CellHeight};
}

int DispClusters::MarkerInset() const {
    return static_cast<int>(GetLayout().CellWidth * 0.35);
}

std::uint32_t DispClusters::SlotColor(int slot) {
    if (slot == SLOT_UNASSIGNED)
        return 0;
    if (slot == SLOT_HIGHLIGHT)
        return 0xFFFFFFu;
    return GetClusterColor(slot);
}

int DispClusters::ScreenSlot(int cell) const {
    std::lock_guard lock(StateMutex());
    return cell >= 0 && cell < CellCount_ ? ScreenArray_[std::size_t(cell)] : SLOT_UNASSIGNED;
}

std::vector<int> DispClusters::ScreenSnapshot() const {
    std::lock_guard lock(StateMutex());
    return ScreenArray_;
}

double DispClusters::GetRadius() const {
    std::lock_guard lock(StateMutex());
    return Radius_;
}

double DispClusters::GetCoverage() const {
    std::lock_guard lock(StateMutex());
    return Coverage_;
}

int DispClusters::GetTotalCount() const {
    std::lock_guard lock(StateMutex());
    return static_cast<int>(TotalCount_);
}

int DispClusters::GetAssignedCount() const {
    std::lock_guard lock(StateMutex());
    return static_cast<int>(AssignedCount_);
}

bool DispClusters::IsManual() const {
    std::lock_guard lock(StateMutex());
    return Manual_;
}

int DispClusters::GetLastCenter() const {
    std::lock_guard lock(StateMutex());
    return LastCenter_;
}

int DispClusters::GetSelectedCell() const {
    std::lock_guard lock(StateMutex());
    return SelectedCell_;
}

void DispClusters::SetTitle(const std::string& title) {
    Title_ = title;
    if (View_)
        View_->SetTitle(title);
}

void DispClusters::Notify(bool repaint, const std::string& title) {
    if (!title.empty())
        SetTitle(title);
    if (repaint && View_)
        View_->Repaint();
}
