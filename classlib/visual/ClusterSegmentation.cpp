/*
 * Segments the map's cells either by k-means through KMeansKernel or by a radius around a clicked
 * cell. The centroids, their best restart, CenterList and ValueCount live in one process-wide
 * ClusterModule guarded by its mutex. An automatic run copies weights and neighbourhood counts
 * under the lock and computes unlocked. It then publishes centroids, screen slots, GIDs, markers
 * and study groups together under the lock through CommitAssignment. Manual mode is set up by
 * ManualSegInit and driven by NewMatch, which fills centroid 0 from the clicked cell and relabels
 * cells through LocateRegionLocked. HasVectors, DistanceLocked, LocateRegionLocked and
 * CommitAssignment expect the caller to already hold StateMutex().
 */
#include "classlib/visual/ClusterSegmentation.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "classlib/base/ByteReader.h"
#include "classlib/base/ColorTables.h"
#include "classlib/base/Fatal.h"
#include "classlib/base/Routines.h"
#include "classlib/base/UserMessages.h"
#include "classlib/kohonen/Layer.h"
#include "classlib/kohonen/NeuronKohonen.h"
#include "classlib/visual/ClusterBlock.h"
#include "classlib/visual/ClusterGeometry.h"
#include "classlib/visual/ClusterView.h"
#include "classlib/visual/VisStudy.h"

namespace {

constexpr int SLOT_UNASSIGNED = ClusterGeometry::SLOT_UNASSIGNED;
// A worker redraws its progress at most this often; results never depend on it.
constexpr auto PUBLISH_INTERVAL = std::chrono::milliseconds(100);
// Beyond this side the cell count no longer fits an int.
constexpr int MAX_SIDE = 46340;

// The process-wide state (one set however many segmentations exist).
struct ClusterModule {
    std::mutex Mutex;
    // Centroids in use. It is set by KMeansProcessing, ManualSegInit and DeSerialize and zeroed by
    // the destructor; CreateCentroids leaves it alone, so it can differ from Centroids.size().
    int CentroidCount = 0;
    // Length of the vectors that distances are taken over: the input count of map cell 1, or of
    // the clicked cell after NewMatch.
    int ValueCount = 0;
    std::vector<Centroid> Centroids;
    // Centroids of the best restart as handed back by kernel.Run; DeSerialize clears them.
    std::vector<Centroid> Best;
    // Passed into kernel.Run and stored back after a finished run; NewMatch also writes the
    // clicked cell into entry 0.
    CenterListArray CenterList{};
    char Debug = 0;

    ClusterModule() { CenterList[0] = -1; }
};

// Never destroyed: a fatal exit may leave the mutex held, and nothing needs tearing down.
ClusterModule& Module() {
    // A function-local static is initialised once, thread-safely, on first use.
    static ClusterModule* module = new ClusterModule;
    return *module;
}

int NeighborhoodCountOf(const Neuron* n) {
    // Cells that are not NeuronKohonen contribute a neighbourhood count of 0 to the kernel.
    const auto* k = dynamic_cast<const NeuronKohonen*>(n);
    return k ? k->GetNeighborhoodCount() : 0;
}

// CreateCentroids on the given arrays: logs as the module's would, including the line for
// deleting when the module holds none. Returns true when it created them.
bool MakeCentroids(int count, int valueCount, std::vector<Centroid>& current,
                   std::vector<Centroid>& best, bool moduleHasCentroids) {
    // The value count is checked first, so a map without inputs logs only that line even when
    // count is also bad.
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
    // Only the given arrays are filled, with best an identical copy of current; the caller decides
    // whether to install them in the module.
    current.assign(std::size_t(count), EmptyCentroid(valueCount));
    best = current;
    return true;
}

}  // namespace

ClusterSegmentation::ClusterSegmentation(int side) {
    // A negative side, or one above MAX_SIDE, ends the process before any array is sized.
    if (side < 0 || side > MAX_SIDE)
        Fatal(1, "DispClusters::DispClusters() - NULL ScreenArray\n");
    Side_ = side;
    // The MAX_SIDE check keeps this within int: 46340 squared is 2,147,395,600, while 46341
    // squared would pass INT_MAX.
    CellCount_ = side * side;
    // Every cell starts at SLOT_UNASSIGNED, which ClusterGeometry::SlotColor draws black.
    ScreenArray_.assign(std::size_t(CellCount_), SLOT_UNASSIGNED);
}

ClusterSegmentation::~ClusterSegmentation() {
    // The module is shared, so destroying any segmentation drops the centroids seen by every other
    // one; CenterList and ValueCount are kept.
    std::lock_guard lock(StateMutex());
    ClusterModule& m = Module();
    m.Centroids.clear();
    m.Best.clear();
    m.CentroidCount = 0;
}

std::mutex& ClusterSegmentation::StateMutex() {
    return Module().Mutex;
}

int ClusterSegmentation::CentroidCount() {
    std::lock_guard lock(StateMutex());
    return Module().CentroidCount;
}

int ClusterSegmentation::ValueCount() {
    std::lock_guard lock(StateMutex());
    return Module().ValueCount;
}

// Returns a copy taken under the lock, so the caller may keep reading it after the lock is
// released.
std::vector<Centroid> ClusterSegmentation::Centroids() {
    std::lock_guard lock(StateMutex());
    return Module().Centroids;
}

std::vector<Centroid> ClusterSegmentation::BestCentroids() {
    std::lock_guard lock(StateMutex());
    return Module().Best;
}

CenterListArray ClusterSegmentation::CenterList() {
    std::lock_guard lock(StateMutex());
    return Module().CenterList;
}

void ClusterSegmentation::SetLayer(Layer* layer) {
    std::lock_guard lock(StateMutex());
    TheLayer_ = layer;
}

Layer* ClusterSegmentation::GetLayer() const {
    std::lock_guard lock(StateMutex());
    return TheLayer_;
}

int ClusterSegmentation::CreateCentroids(int count) {
    std::lock_guard lock(StateMutex());
    ClusterModule& m = Module();
    // Cell 1, not cell 0, supplies the value count; a layer of one cell or none leaves ValueCount
    // at 0, so MakeCentroids refuses.
    Neuron* cell1 =
        TheLayer_ && TheLayer_->GetNeuronCount() > 1 ? TheLayer_->GetNeuron(1) : nullptr;
    m.ValueCount = cell1 ? cell1->GetInputCount() : 0;
    std::vector<Centroid> current, best;
    // On refusal the old centroids stay in place.
    if (MakeCentroids(count, m.ValueCount, current, best, !m.Centroids.empty())) {
        m.Centroids = std::move(current);
        m.Best = std::move(best);
    }
    return count;
}

void ClusterSegmentation::DeleteCentroids() {
    std::lock_guard lock(StateMutex());
    ClusterModule& m = Module();
    if (m.Centroids.empty())
        WriteLog("DispClusters::DeleteCentroids() - called with NULL Centroids\n");
    m.Centroids.clear();
    m.Best.clear();
}

bool ClusterSegmentation::HasVectors(int j) const {
    const ClusterModule& m = Module();
    // An index out of range, or a centroid whose Values are empty (as read from a file), counts as
    // having no vectors.
    return j >= 0 && j < static_cast<int>(m.Centroids.size()) &&
           !m.Centroids[std::size_t(j)].Values.empty();
}

double ClusterSegmentation::DistanceLocked(int j, int n) const {
    const ClusterModule& m = Module();
    if (m.Centroids.empty())
        Fatal(1, "GetEuclideanDistance exit\n");
    Neuron* cell =
        TheLayer_ && n >= 0 && n < TheLayer_->GetNeuronCount() ? TheLayer_->GetNeuron(n) : nullptr;
    if (!cell)
        Fatal(1, FormatText("DispClusters::GetEuclideanDistance() - Invalid NeuronIndex: %d\n", n));
    // j must be below both CentroidCount and the real vector size.
    if (j < 0 || j >= m.CentroidCount || j >= static_cast<int>(m.Centroids.size())) {
        Fatal(1,
              FormatText("DispClusters::GetEuclideanDistance() - Invalid CentroidIndex: %d\n", j));
    }
    const std::vector<double>& values = m.Centroids[std::size_t(j)].Values;
    // The cell's input count must equal ValueCount, and the centroid must hold at least that many
    // values.
    if (cell->GetInputCount() != m.ValueCount || static_cast<int>(values.size()) < m.ValueCount) {
        Fatal(1, FormatText("WC: %d  CC: %d\n", cell->GetInputCount(), m.ValueCount));
    }
    double sum = 0.0;
    // Example: weights (1, 2) against centroid (4, 6) give differences -3 and -4, a sum of 25, and
    // a distance of 5.
    for (int i = 0; i < m.ValueCount; ++i) {
        const double d = cell->GetWeight(i) - values[std::size_t(i)];
        sum += d * d;
    }
    return std::sqrt(sum);
}

double ClusterSegmentation::GetEuclideanDistance(int j, int n) {
    std::lock_guard lock(StateMutex());
    return DistanceLocked(j, n);
}

// Stops at the first cell whose address the layer does not return, logs it and returns -1.
// fromShowDivisions only chooses which message set is written.
int ClusterSegmentation::CheckCells(Layer* layer, bool fromShowDivisions) {
    for (int n = 0; n < CellCount_; ++n) {
        if (layer->GetNeuronAddress(n))
            continue;
        // With Side_ 10, cell 23 is logged as row 2, column 3; a Side_ of 0 avoids the division.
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
struct ClusterSegmentation::MapCopy {
    // CellCount_ x valueCount values, cell after cell, with missing inputs padded with 0.0 so each
    // cell's slice has the same length.
    std::vector<double> Weights;
    std::vector<std::int32_t> Counts;
    int MismatchCell = -1;  // first cell whose input count is not the value count
    // Input count of that cell, kept for the fatal message.
    int MismatchCount = 0;
    // The layer's distance limit, handed to the kernel.
    double Limit = 0.0;
};

// Winner w of a cell becomes screen slot w and GID w + 1, so segments are numbered from 1 while
// slots start at 0.
void ClusterSegmentation::CommitAssignment(Layer* layer, const std::vector<int>& winner,
                                           const std::vector<int>& closest) {
    // Caller holds the lock.
    TotalCount_ = 0;
    AssignedCount_ = 0;
    const bool study = BaseVisual_ != nullptr;
    // Record 0 serves LocateRegionLocked as the all-samples total, so cell n reads record n + 1;
    // cells beyond the records count 0.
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
    // Every marker was reset to 0 in the loop above, so only the non-negative entries of closest
    // end up marked as centres.
    for (int c : closest) {
        if (c >= 0)
            layer->GetNeuron(c)->SetMarker(1);
    }
    Coverage_ = TotalCount_ < 1 ? 0.0
                                : static_cast<double>(AssignedCount_) /
                                      static_cast<double>(TotalCount_) * 100.0;
}

int ClusterSegmentation::ShowDivisions(Layer* layer) {
    if (!layer || CheckCells(layer, true) != 0)
        return -1;
    {
        std::lock_guard lock(StateMutex());
        ClusterModule& m = Module();
        TheLayer_ = layer;
        // Requires at least one centroid and vectors in each of the first CentroidCount; after
        // DeSerialize this fails until the map is segmented again.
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
            // Unlike KMeansProcessing, each cell is checked against the ValueCount already stored
            // in the module.
            if (cell->GetInputCount() != m.ValueCount) {
                Fatal(1, FormatText("WC: %d  CC: %d\n", cell->GetInputCount(), m.ValueCount));
            }
            for (int i = 0; i < m.ValueCount; ++i)
                weights.push_back(cell->GetWeight(i));
            counts.push_back(NeighborhoodCountOf(cell));
        }
        // The whole assignment runs while the lock is held, so a painter waits for it.
        KMeansKernel kernel(CellCount_, m.ValueCount, std::move(weights), std::move(counts),
                            layer->GetDistanceLimit());
        // Only the first CentroidCount centroids take part; the HasVectors loop above has ensured
        // they exist.
        std::vector<Centroid> work(m.Centroids.begin(), m.Centroids.begin() + m.CentroidCount);
        std::vector<int> winner, closest;
        kernel.AssignAll(work, winner, &closest);
        // Whatever the kernel leaves in work is moved back over those module centroids.
        std::move(work.begin(), work.end(), m.Centroids.begin());
        CommitAssignment(layer, winner, closest);
    }
    // Repaint comes after the lock is released, because painting takes the same mutex.
    if (View_)
        View_->Repaint();
    return 0;
}

int ClusterSegmentation::AutoSegment(Layer* layer, int requested, Progress* progress) {
    {
        std::lock_guard lock(StateMutex());
        // Manual_ is cleared before the run, whatever the run returns.
        Manual_ = false;
    }
    return KMeansProcessing(layer, requested, progress);
}

int ClusterSegmentation::KMeansProcessing(Layer* layer, int requested, Progress* progress) {
    if (View_)
        View_->Show(1);
    // The clamp comes before the MAX_CENTERS check: 120 requested on a 10 x 10 map becomes 100.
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
            // Only the first mismatching cell is recorded; copying continues so that the fatal
            // check comes after the centroids are made.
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
        // oldScreen and oldMarkers let a cancelled run undo what the progress hook drew.
        oldScreen = ScreenArray_;
    }

    std::vector<Centroid> current, best;
    // Made outside the lock on local arrays; the module is only touched once the run has finished.
    const bool created = MakeCentroids(requested, valueCount, current, best, moduleHasCentroids);
    // Runs after MakeCentroids has logged, so a request of 1 creates a centroid and then ends the
    // process.
    if (requested < 2) {
        WriteLog("DispClusters::KMeansProcessing - CentroidCount <= 1/n");
        Fatal(1,
              FormatText("DispClusters::KMeansProcessing RequestedSegmentCount: %d\n", requested));
    }
    if (View_)
        View_->BringToTop();
    // What the first distance of the first restart would meet.
    if (!created)
        Fatal(1, "GetEuclideanDistance exit\n");
    if (map.MismatchCell >= 0)
        Fatal(1, FormatText("WC: %d  CC: %d\n", map.MismatchCount, valueCount));

    KMeansKernel kernel(CellCount_, valueCount, std::move(map.Weights), std::move(map.Counts),
                        map.Limit);
    KMeansKernel::AssignHook hook;
    auto lastShown = std::chrono::steady_clock::now();
    bool shownAny = false;
    if (View_) {
        // Publishes at most once per PUBLISH_INTERVAL, and the first time no sooner than one
        // interval after the start. The centres are found before the lock is taken. Only slots and
        // markers are written, never GIDs or module state, so a cancel has only those to restore.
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
    // A false return means the run was cancelled through progress; the module and the GIDs are
    // untouched, and the result is 1.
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
    // The final assignment runs on the unlocked kernel; the single locked phase below then
    // installs the centroids, count, CenterList, slots, GIDs and groups together.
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

void ClusterSegmentation::ManualSegInit() {
    // Inside and outside take the two colours of a two-segment table: the table of an earlier
    // automatic run of many segments has near-equal neighbours.
    CreateClusterColors(2);
    {
        std::lock_guard lock(StateMutex());
        ClusterModule& m = Module();
        // Every cell starts outside the region, in segment 2: the count is 2 from now on, so
        // a save or a Redisplay before the first click must not meet an older, larger number.
        if (TheLayer_) {
            // Markers are set to -1 over the layer's full neuron count, but GIDs only for the
            // first CellCount_ cells.
            for (int n = 0; n < TheLayer_->GetNeuronCount(); ++n) {
                Neuron* cell = TheLayer_->GetNeuron(n);
                cell->SetMarker(-1);
                if (n < CellCount_)
                    cell->SetGID(2);
            }
        }
        Manual_ = true;
        // The count is 2 even when MakeCentroids refuses and the older centroids remain.
        m.CentroidCount = 2;
        Neuron* cell1 =
            TheLayer_ && TheLayer_->GetNeuronCount() > 1 ? TheLayer_->GetNeuron(1) : nullptr;
        m.ValueCount = cell1 ? cell1->GetInputCount() : 0;
        std::vector<Centroid> current, best;
        if (MakeCentroids(2, m.ValueCount, current, best, !m.Centroids.empty())) {
            m.Centroids = std::move(current);
            m.Best = std::move(best);
        }
        // Slot 1 matches GID 2, following slot = GID - 1.
        std::fill(ScreenArray_.begin(), ScreenArray_.end(), 1);
    }
    if (View_) {
        View_->Show(1);
        View_->Repaint();
    } else {
        WriteLog("DispClusters::ManualSegInit() - hWndMain is NULL\n");
    }
}

std::string ClusterSegmentation::LocateRegionLocked(int j) {
    ClusterModule& m = Module();
    // Only the upper bound is tested here; a negative j is rejected by HasVectors.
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
        // DistanceLocked ends the process on a cell whose input count differs from ValueCount.
        const double d = DistanceLocked(j, n);
        Neuron* cell = TheLayer_->GetNeuron(n);
        // Strictly inside the radius means GID 1 and slot 0; everything else gets GID 2 and slot
        // 1.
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
    // Example: 250 samples in the region against a record-0 total of 1000 gives 25.00 %; without a
    // study, or with a total of 0, the percent is 0.
    if (study && !BaseVisual_->Segments.empty() && BaseVisual_->Segments[0].SelectedTotals[0] > 0) {
        percent = static_cast<double>(samples) / BaseVisual_->Segments[0].SelectedTotals[0] * 100.0;
    }
    return FormatText("Cells: %d, Samples: %ld,  %5.2f %%", cells, static_cast<long>(samples),
                      percent);
}

std::string ClusterSegmentation::LocateRegion(int j) {
    std::lock_guard lock(StateMutex());
    return LocateRegionLocked(j);
}

std::optional<std::string> ClusterSegmentation::NewMatch(double delta, int cell) {
    std::string title;
    {
        std::lock_guard lock(StateMutex());
        ClusterModule& m = Module();
        if (!HasVectors(0) || !TheLayer_) {
            WriteLog(
                "DispClusters::NewMatch() - Centroids have no values; segment the map first\n");
            return std::nullopt;
        }
        // The radius changes before the cell is checked, so an off-map click still moves it.
        Radius_ += delta;
        if (cell < 0 || cell >= CellCount_) {
            LogF("DispClusters::NewMatch() - Error: Invalid index: %d\n", cell);
            return std::nullopt;
        }
        m.CenterList[0] = cell;
        for (int n = 0; n < TheLayer_->GetNeuronCount(); ++n)
            TheLayer_->GetNeuron(n)->SetMarker(0);
        Neuron* clicked = TheLayer_->GetNeuron(cell);
        clicked->SetMarker(1);
        // The minimum is applied first and the distance limit last, so the limit wins. For
        // example, 0.4 with delta -0.5 becomes 0.05, and then 0.03 if the limit is 0.03.
        if (Radius_ < MINIMUM_RADIUS)
            Radius_ = MINIMUM_RADIUS;
        // ValueCount and centroid 0 are resized to the clicked cell's input count.
        m.ValueCount = clicked->GetInputCount();
        std::vector<double>& values = m.Centroids[0].Values;
        values.resize(std::size_t(m.ValueCount));
        for (int i = 0; i < m.ValueCount; ++i)
            values[std::size_t(i)] = clicked->GetWeight(i);
        const double limit = TheLayer_->GetDistanceLimit();
        if (limit < Radius_)
            Radius_ = limit;
        // LocateRegionLocked needs CentroidCount above 0; with a count of 0 the title is empty.
        title = LocateRegionLocked(0);
        // Set on every path that gets this far, even when the title came back empty.
        LastCenter_ = cell;
    }
    return title;
}

void ClusterSegmentation::Serialize(ByteWriter& out) const {
    std::lock_guard lock(StateMutex());
    const ClusterModule& m = Module();
    // Writes CentroidCount records from the module's centroids, as ClusterBlock::Write describes.
    ClusterBlock::Write(out, m.CentroidCount, m.Centroids);
}

int ClusterSegmentation::DeSerialize(ByteReader& in) {
    std::vector<Centroid> read;
    // The block is read before the lock is taken; on failure nothing in the module changes.
    const int k = ClusterBlock::Read(in, read);
    if (k < 0)
        return -1;
    std::lock_guard lock(StateMutex());
    ClusterModule& m = Module();
    m.CentroidCount = k;
    SegmentCount_ = k;
    // The records carry no vectors, so ShowDivisions and NewMatch refuse until the map is
    // segmented again; Manual_ is left unchanged.
    m.Centroids = std::move(read);
    m.Best.clear();
    return k;
}

int ClusterSegmentation::GetSegmentCount() const {
    std::lock_guard lock(StateMutex());
    return Manual_ ? 2 : SegmentCount_;
}

int ClusterSegmentation::ScreenSlot(int cell) const {
    std::lock_guard lock(StateMutex());
    // A cell off the map reads as SLOT_UNASSIGNED.
    return cell >= 0 && cell < CellCount_ ? ScreenArray_[std::size_t(cell)] : SLOT_UNASSIGNED;
}

std::vector<int> ClusterSegmentation::ScreenSnapshot() const {
    std::lock_guard lock(StateMutex());
    return ScreenArray_;
}

double ClusterSegmentation::GetRadius() const {
    std::lock_guard lock(StateMutex());
    return Radius_;
}

double ClusterSegmentation::GetCoverage() const {
    std::lock_guard lock(StateMutex());
    return Coverage_;
}

int ClusterSegmentation::GetTotalCount() const {
    std::lock_guard lock(StateMutex());
    // The 64-bit total is narrowed to int.
    return static_cast<int>(TotalCount_);
}

int ClusterSegmentation::GetAssignedCount() const {
    std::lock_guard lock(StateMutex());
    return static_cast<int>(AssignedCount_);
}

bool ClusterSegmentation::IsManual() const {
    std::lock_guard lock(StateMutex());
    return Manual_;
}

int ClusterSegmentation::GetLastCenter() const {
    std::lock_guard lock(StateMutex());
    return LastCenter_;
}
