/*
 * Trains a Kohonen map on a mining file in the fixed sequence of steps that Run calls. Validate
 * checks the profile and settings and counts the records; BuildNetwork creates and initialises the
 * network. Train runs one of three methods over all epochs, collecting the error history and
 * first-epoch moments. Assign writes each record's best cell into the Cluster column and builds
 * the base study, and Assemble moves the network, study and segmentation into a VisFile. Each step
 * refuses to run out of order by checking members set by earlier steps, and Summary_ gathers the
 * counts and errors whatever the outcome.
 */
#include "classlib/training/MapTrainer.h"

#include <algorithm>
#include <limits>

#include "classlib/base/ByteReader.h"
#include "classlib/base/ColorTables.h"
#include "classlib/base/Progress.h"
#include "classlib/kohonen/Codebook.h"
#include "classlib/kohonen/Layer.h"
#include "classlib/kohonen/Network.h"
#include "classlib/mining/BdfFile.h"
#include "classlib/mining/MiningFile.h"
#include "classlib/mining/Profile.h"
#include "classlib/training/AssignmentBlocks.h"
#include "classlib/training/BlockSearch.h"
#include "classlib/training/CellStudy.h"
#include "classlib/training/ClusterColumnWriter.h"
#include "classlib/training/RecordMoments.h"
#include "classlib/training/RecordScaler.h"
#include "classlib/training/TrainingSchedule.h"
#include "classlib/visual/VisFile.h"

namespace {

// The copy is a separate Profile read back from the bytes the original writes in its binary form.
std::unique_ptr<Profile> CopyOf(const Profile& profile) {
    ByteWriter writer;
    profile.WriteBinary(writer);
    ByteReader reader(writer.Bytes());
    auto copy = std::make_unique<Profile>();
    copy->ReadBinary(reader);
    return copy;
}

void ShowStep(Progress* progress, const std::string& title, const std::string& label) {
    if (!progress)
        return;
    progress->SetTitle(title);
    progress->SetItemLabel(label);
}

}  // namespace

MapTrainer::MapTrainer(BdfFile& file, std::vector<int> mining, Settings settings)
    : File_(file), Mining_(std::move(mining)), Settings_(std::move(settings)) {}

MapTrainer::~MapTrainer() = default;

const char* MapTrainer::NameOf(TrainingMethod method) {
    switch (method) {
        case TrainingMethod::Gaussian:
            return "gaussian";
        case TrainingMethod::Batch:
            return "batch";
        case TrainingMethod::Specified:
            break;
    }
    return "specified";
}

const char* MapTrainer::NameOf(InitMethod init) {
    return init == InitMethod::Pca ? "pca" : "random";
}

// The radius is half the side and at least 1: side 10 gives 5, side 1 gives 1.
int MapTrainer::InitialRadius(int side) {
    return std::max(1, side / 2);
}

// Steps per radius unit minus one, clamped to 0..INT_MAX: 10000 steps at radius 5 give 1999.
int MapTrainer::NeighborCountFor(std::int64_t steps, int radius) {
    const std::int64_t perRadius = steps / std::max(1, radius);
    return static_cast<int>(
        std::clamp<std::int64_t>(perRadius - 1, 0, std::numeric_limits<int>::max()));
}

// Ceiling of steps over MAX_ERROR_POINTS, at least 1, so the history never exceeds
// MAX_ERROR_POINTS points: were it 1000, 2500 steps would give 3 and 834 points.
int MapTrainer::StepsPerPointFor(std::int64_t steps) {
    return static_cast<int>(
        std::max<std::int64_t>(1, (steps + MAX_ERROR_POINTS - 1) / MAX_ERROR_POINTS));
}

TrainingResult MapTrainer::MiningFileFailed(const std::string& problem) const {
    return TrainingResult::Failed(File_.FileName(), problem);
}

TrainingResult MapTrainer::VisFileFailed(const std::string& problem) const {
    return TrainingResult::Failed(Settings_.VisFile, problem);
}

TrainingResult MapTrainer::OutOfOrder() const {
    return MiningFileFailed("training steps called out of order");
}

TrainingResult MapTrainer::Validate() {
    // Profile_ is kept only for a completely scanned profile. It is reset on failure so that later
    // steps see no profile.
    Profile_ = File_.GetProfile();
    if (!Profile_ || Profile_->GetValidProfile() != 1) {
        Profile_ = nullptr;
        return MiningFileFailed("its profile has not been scanned completely");
    }
    const Profile& profile = *Profile_;
    if (Mining_.empty())
        return MiningFileFailed("no mining variables chosen (kvmine select FILE VAR...)");
    if (Mining_.size() > static_cast<std::size_t>(MAX_INPUTS)) {
        return MiningFileFailed("more mining variables than a map neuron takes (" +
                                std::to_string(MAX_INPUTS) + ")");
    }
    for (int v : Mining_) {
        if (v < 0 || v >= profile.GetVariableCount())
            return MiningFileFailed("a mining variable is not in the profile");
        if (!Profile::IsNumeric(profile.GetType(v)))
            return MiningFileFailed("mining variable \"" + profile.GetName(v) +
                                    "\" is not numeric");
    }
    // The map names its mining file; a path the .bvf cannot hold would make a map no one can
    // read again.
    if (File_.FileName().size() > std::size_t(VIS_MAX_PATH_LENGTH)) {
        return MiningFileFailed("its path is longer than a visualization file can name (" +
                                std::to_string(VIS_MAX_PATH_LENGTH) + " characters)");
    }
    const int side = Settings_.Side;
    if (side < MIN_SIDE || side > MAX_SIDE) {
        return VisFileFailed("the map side must lie between " + std::to_string(MIN_SIDE) + " and " +
                             std::to_string(MAX_SIDE));
    }
    const int cells = side * side;
    if (Settings_.Epochs < 1)
        return VisFileFailed("at least one epoch is needed");
    const int mostSegments = std::min(MAX_SEGMENTS, cells);
    if (Settings_.Segments < 2 || Settings_.Segments > mostSegments) {
        return VisFileFailed("the segment count must lie between 2 and " +
                             std::to_string(mostSegments));
    }
    // The study holds every profile variable, not only the mining ones, for each cell plus segment
    // 0: 64 cells over 20 variables need 1300 entries.
    if (std::int64_t(cells + 1) * profile.GetVariableCount() > MAX_STUDY_ENTRIES) {
        return VisFileFailed("a map of " + std::to_string(cells) + " cells over " +
                             std::to_string(profile.GetVariableCount()) +
                             " variables is too large to study");
    }

    MiningFile::RecordCounts counts;
    if (MiningFile::CountRecords(File_, counts) != 0)
        return MiningFileFailed("cannot be read again");
    // Only kept records train; the deleted count is kept for the study's word.
    Summary_.Records = counts.Kept;
    Summary_.Deleted = counts.Deleted;
    if (Summary_.Records == 0)
        return MiningFileFailed("no record left to train on (all records are deleted)");
    const std::int64_t steps = std::int64_t(Summary_.Records) * Settings_.Epochs;
    // The product is checked in 64 bits before it reaches the network's 32-bit counter: 100000
    // records over 30000 epochs give 3e9 and are refused.
    if (steps > std::numeric_limits<std::int32_t>::max())
        return MiningFileFailed("records x epochs exceeds the step counter of the network");

    Summary_.Steps = steps;
    Summary_.Cells = cells;
    Summary_.StepsPerPoint = StepsPerPointFor(steps);
    // The scaler is built last, so its presence tells BuildNetwork that Validate succeeded.
    Scaler_ = std::make_unique<RecordScaler>(profile, Mining_);
    return {};
}

TrainingResult MapTrainer::BuildNetwork() {
    if (!Scaler_)
        return OutOfOrder();
    const int side = Settings_.Side;
    const int cells = Summary_.Cells;
    const int inputs = static_cast<int>(Mining_.size());
    Net_ = std::make_unique<Network>();
    // These layer names are the ones MakeConnection refers to below.
    Input_ = Net_->AddLayer("Input");
    Map_ = Net_->AddLayer("Kohonen");
    Input_->CreateNeurons(0, inputs);
    Map_->CreateNeurons(KOHONEN_LAYER, cells);
    Map_->SetMatrixInfo(side, side);
    // Every cell connects to every input, giving each neuron one weight per mining variable.
    for (int k = 0; k < cells; ++k) {
        for (int i = 0; i < inputs; ++i) {
            if (Map_->GetNeuron(k)->MakeConnection("Input", i, "Kohonen", k) != 0)
                return MiningFileFailed("the map could not be connected");
        }
    }
    Net_->LinkLayers();
    // The stored weight type stays the one the network knows also for a linear start.
    Map_->SetWeightType("RANDOM");
    if (Settings_.Init == InitMethod::Pca) {
        if (TrainingResult laid = LayOutOnPrincipalPlane(); !laid.Ok())
            return laid;
    } else {
        WeightGenerator draws(Settings_.Seed);
        Map_->InitWeights(draws);
    }
    // These options are stored for every method, and FinishTraining later resets NEIGHBORHOOD for
    // the gaussian and batch methods.
    const int radius = InitialRadius(side);
    Map_->SetLayerOption("TOTALITERATIONS", std::to_string(Summary_.Steps));
    Map_->SetLayerOption("NEIGHBORHOOD", std::to_string(radius));
    Map_->SetLayerOption("NEIGHBORCOUNT", std::to_string(NeighborCountFor(Summary_.Steps, radius)));
    return {};
}

// The input neurons take the values, the map's neurons read them, measure their distances and
// the best cell is selected, in the order the layers need it.
int MapTrainer::Present(const std::vector<double>& values) {
    // values must hold exactly one entry per input neuron.
    for (std::size_t i = 0; i < values.size(); ++i)
        Input_->GetNeuron(static_cast<int>(i))->AcceptInput(values[i]);
    if (Net_->UpdateInputs() != 0 || Net_->CalculateNet() != 0 || Net_->CalculateOutput() != 0 ||
        Net_->SelectBestFit() < 0) {
        return -1;
    }
    // The result is the selected cell's index, or -1 when any network step fails.
    return Map_->GetSelected();
}

// One pass over the kept records for their mean and covariance, then every cell set on the
// plane they span around the mean.
TrainingResult MapTrainer::LayOutOnPrincipalPlane() {
    const int inputs = static_cast<int>(Mining_.size());
    RecordMoments moments(inputs);
    if (File_.Rewind() != 0)
        return MiningFileFailed("cannot be read again");
    std::vector<double> values(static_cast<std::size_t>(inputs));
    // The moments come from the kept records, scaled exactly as in training.
    while (ReadKept(values.data()))
        moments.Add(values.data());
    // A count that differs from Validate's means the file changed after it was counted.
    if (moments.GetCount() != Summary_.Records)
        return MiningFileFailed("changed or could not be read while training");
    const RecordMoments::Plane plane = moments.PrincipalPlane();
    const int side = Settings_.Side;
    for (int row = 0; row < side; ++row) {
        // Rows and columns spread over -1..1: side 5 gives -1, -0.5, 0, 0.5, 1. A side of 1 puts
        // the only cell at the mean.
        const double b = side > 1 ? -1.0 + 2.0 * row / (side - 1) : 0.0;
        for (int col = 0; col < side; ++col) {
            const double a = side > 1 ? -1.0 + 2.0 * col / (side - 1) : 0.0;
            // Cells are numbered row by row.
            Neuron* cell = Map_->GetNeuron(col + row * side);
            for (int i = 0; i < inputs; ++i) {
                const auto k = static_cast<std::size_t>(i);
                // Each weight is the mean moved a deviations along the first component and b along
                // the second, then clamped to the 0..1 scale.
                const double w = plane.Mean[k] + a * plane.FirstDeviation * plane.First[k] +
                                 b * plane.SecondDeviation * plane.Second[k];
                cell->SetWeight(i, std::clamp(w, 0.0, 1.0));
            }
        }
    }
    return {};
}

bool MapTrainer::ReadKept(double* values) {
    // A result of 0 or less ends the pass; the caller's record count tells a short pass from a
    // complete one.
    if (File_.ReadNextLine(1) <= 0)
        return false;
    // Values_ is scaled and then copied, so values needs room for one entry per mining variable.
    Scaler_->ScaleRecord(File_, Values_);
    std::copy(Values_.begin(), Values_.end(), values);
    return true;
}

TrainingResult MapTrainer::StartEpoch(Progress* progress, int epoch) {
    ShowStep(progress,
             "Training: epoch " + std::to_string(epoch) + " of " + std::to_string(Settings_.Epochs),
             "Records");
    // Every epoch rereads the file from its start.
    if (File_.Rewind() != 0)
        return MiningFileFailed("cannot be read again");
    return {};
}

void MapTrainer::Note(double distance, const double* values, int epoch) {
    // Moments are gathered only in epoch 1, so each kept record enters once; they give the total
    // variance that Assign reports.
    if (epoch == 1)
        Moments_->Add(values);
    PointSum_ += distance;
    // Distances are averaged in groups of StepsPerPoint: with 3, steps 1..3 make the first history
    // point.
    if (++PointCount_ == Summary_.StepsPerPoint) {
        History_.push_back(PointSum_ / PointCount_);
        PointSum_ = 0.0;
        PointCount_ = 0;
    }
}

void MapTrainer::FinishTraining() {
    // A trailing partial group still becomes a point, averaged over its own count.
    if (PointCount_ > 0)
        History_.push_back(PointSum_ / PointCount_);
    // The assignment pass counts neighbourhoods at the stored radius; the specified step ends
    // at 1, and the viewer's counts of every map are meant at that radius.
    if (Settings_.Method != TrainingMethod::Specified)
        Map_->SetLayerOption("NEIGHBORHOOD", "1");
}

TrainingResult MapTrainer::Train(Progress* progress) {
    // A non-empty History_ marks a finished Train, so a second call is refused.
    if (!Net_ || !History_.empty())
        return OutOfOrder();
    Moments_ = std::make_unique<RecordMoments>(static_cast<int>(Mining_.size()));
    TrainingResult result;
    switch (Settings_.Method) {
        case TrainingMethod::Gaussian:
            result = TrainGaussian(progress);
            break;
        case TrainingMethod::Batch:
            result = TrainBatch(progress);
            break;
        case TrainingMethod::Specified:
            result = TrainSpecified(progress);
            break;
    }
    if (result.Ok())
        FinishTraining();
    return result;
}

TrainingResult MapTrainer::TrainSpecified(Progress* progress) {
    std::int64_t done = 0;
    for (int epoch = 1; epoch <= Settings_.Epochs; ++epoch) {
        if (TrainingResult started = StartEpoch(progress, epoch); !started.Ok())
            return started;
        int read = 0;
        // This method drives the network object itself: each record is presented, and Net_->Train
        // then adjusts the weights.
        while (File_.ReadNextLine(1) > 0) {
            ++read;
            Scaler_->ScaleRecord(File_, Values_);
            const int best = Present(Values_);
            if (best < 0)
                return MiningFileFailed("the network could not take a record (details in the log)");
            // The selected neuron's output is recorded as the step's distance.
            Note(Map_->GetNeuron(best)->GetOutput(), Values_.data(), epoch);
            if (Net_->Train() != 0)
                return MiningFileFailed("a training step failed (details in the log)");
            if (MiningFile::ShowRecordCount(progress, ++done) != 0)
                return TrainingResult::Cancelled(File_.FileName(), "training cancelled");
        }
        // A pass that ends early (a read error) would leave the schedule unfinished.
        if (read != Summary_.Records)
            return MiningFileFailed("changed or could not be read while training");
    }
    return {};
}

TrainingResult MapTrainer::TrainGaussian(Progress* progress) {
    const int side = Settings_.Side;
    // Training works on a Codebook copy of the weights, written back only after all epochs, so a
    // failure or cancel leaves the layer's weights as initialised.
    Codebook map(side, static_cast<int>(Mining_.size()));
    map.ReadFrom(*Map_);
    std::vector<double> values(Mining_.size());
    std::vector<double> nets;
    std::int64_t done = 0;
    for (int epoch = 1; epoch <= Settings_.Epochs; ++epoch) {
        if (TrainingResult started = StartEpoch(progress, epoch); !started.Ok())
            return started;
        int read = 0;
        while (ReadKept(values.data())) {
            ++read;
            double distance = 0.0;
            // nets is scratch space reused across calls.
            const int best = map.Best(values.data(), nets, distance);
            Note(distance, values.data(), epoch);
            // Radius and rate follow the global step count done out of Summary_.Steps, so the
            // schedule runs across all epochs instead of restarting with each one.
            map.Pull(values.data(), best,
                     TrainingSchedule::OnlineRadius(side, done, Summary_.Steps),
                     TrainingSchedule::OnlineRate(done, Summary_.Steps));
            if (MiningFile::ShowRecordCount(progress, ++done) != 0)
                return TrainingResult::Cancelled(File_.FileName(), "training cancelled");
        }
        if (read != Summary_.Records)
            return MiningFileFailed("changed or could not be read while training");
    }
    map.WriteTo(*Map_);
    return {};
}

// Blocks of records in file order; while the threads search one, the calling thread reads the
// next. Each block's sums are taken in record order, then added to the epoch's in block order.
TrainingResult MapTrainer::TrainBatch(Progress* progress) {
    const int side = Settings_.Side;
    const int inputs = static_cast<int>(Mining_.size());
    const int cells = Summary_.Cells;
    constexpr int Block = AssignmentBlocks::BLOCK;
    Codebook map(side, inputs);
    map.ReadFrom(*Map_);
    BlockSearch search(Settings_.Threads);
    // Two record buffers alternate: current is searched while next is being filled.
    const auto room = static_cast<std::size_t>(Block) * static_cast<std::size_t>(inputs);
    std::vector<double> current(room);
    std::vector<double> next(room);
    std::vector<int> best(static_cast<std::size_t>(Block));
    std::vector<double> distance(static_cast<std::size_t>(Block));
    const auto cellValues = static_cast<std::size_t>(cells) * static_cast<std::size_t>(inputs);
    std::vector<double> sums(cellValues);
    std::vector<double> counts(static_cast<std::size_t>(cells));
    std::vector<double> blockSums(cellValues);
    std::vector<double> blockCounts(static_cast<std::size_t>(cells));
    // A block is filled with up to Block records; a shorter block means the pass has reached its
    // end.
    const auto readBlock = [&](std::vector<double>& into) {
        int count = 0;
        while (count < Block && ReadKept(&into[static_cast<std::size_t>(count) * inputs]))
            ++count;
        return count;
    };
    std::int64_t done = 0;
    for (int epoch = 1; epoch <= Settings_.Epochs; ++epoch) {
        if (TrainingResult started = StartEpoch(progress, epoch); !started.Ok())
            return started;
        std::fill(sums.begin(), sums.end(), 0.0);
        std::fill(counts.begin(), counts.end(), 0.0);
        int count = readBlock(current);
        int read = 0;
        while (count > 0) {
            int following = 0;
            // The read runs on this thread while the helpers search current, so the file is only
            // ever read from one thread.
            search.Run(map, current.data(), count, best.data(), distance.data(),
                       [&] { following = readBlock(next); });
            // The block sums are cleared, summed in record order and then added whole, which fixes
            // the order of the floating-point additions whatever the thread count.
            std::fill(blockSums.begin(), blockSums.end(), 0.0);
            std::fill(blockCounts.begin(), blockCounts.end(), 0.0);
            for (int r = 0; r < count; ++r) {
                const double* x = &current[static_cast<std::size_t>(r) * inputs];
                const auto cell = static_cast<std::size_t>(best[static_cast<std::size_t>(r)]);
                double* to = &blockSums[cell * static_cast<std::size_t>(inputs)];
                for (int i = 0; i < inputs; ++i)
                    to[i] += x[i];
                blockCounts[cell] += 1.0;
                // Note runs on the calling thread in record order, so the history points are the
                // same for any thread count.
                Note(distance[static_cast<std::size_t>(r)], x, epoch);
                if (MiningFile::ShowRecordCount(progress, ++done) != 0)
                    return TrainingResult::Cancelled(File_.FileName(), "training cancelled");
            }
            for (std::size_t k = 0; k < cellValues; ++k)
                sums[k] += blockSums[k];
            for (std::size_t k = 0; k < counts.size(); ++k)
                counts[k] += blockCounts[k];
            read += count;
            // The swap moves the block read during the search into current without copying it.
            current.swap(next);
            count = following;
        }
        if (read != Summary_.Records)
            return MiningFileFailed("changed or could not be read while training");
        // The weights change once per epoch, from the whole epoch's sums at that epoch's radius.
        map.Smooth(sums, counts, TrainingSchedule::BatchRadius(side, epoch, Settings_.Epochs));
    }
    map.WriteTo(*Map_);
    return {};
}

// The records of a block are read and taken apart in file order, their best cells searched
// side by side on the threads, and then counted in file order again: sums come out the same bit
// for bit whatever the thread count.
TrainingResult MapTrainer::Assign(Progress* progress) {
    // Assign needs a finished Train (History_ filled) and may run only once (no base study yet).
    if (!Net_ || History_.empty() || BaseStudy_)
        return OutOfOrder();
    // The pass rewrites the Cluster column in place, which no other program may do meanwhile.
    BdfFile::UpdateLock lock(File_);
    if (!lock.Held())
        return MiningFileFailed(BDF_IN_USE_MESSAGE);
    // The counts of the trained map, taken at the final radius without changing a weight.
    Map_->ClearCounts();
    Map_->PrepareInputs();
    CellStudy study(*Profile_, *Scaler_, Summary_.Cells);
    ShowStep(progress, "Assigning records to cells", "Records");
    if (File_.Rewind() != 0)
        return MiningFileFailed("cannot be read again");
    ClusterColumnWriter writer(File_);
    // The file is marked before any block is written.
    if (writer.Open() != 0 || ClusterColumnWriter::BeginRewrite(File_) != 0)
        return MiningFileFailed("a record could not be rewritten");

    const int inputs = static_cast<int>(Mining_.size());
    AssignmentBlocks blocks(File_, *Map_, inputs, Settings_.Threads);
    std::vector<CellStudy::RecordValues> taken(static_cast<std::size_t>(AssignmentBlocks::BLOCK));
    double distanceSum = 0.0;
    std::int64_t topographic = 0;
    std::int64_t seen = 0;
    for (;;) {
        // While each record is current, its scaled values go to the search slot and the study's
        // reading goes into taken at the same slot.
        const int count = blocks.Read(writer, [&](int slot, double* values) {
            Scaler_->ScaleRecord(File_, Values_);
            std::copy(Values_.begin(), Values_.end(), values);
            study.Take(File_, taken[static_cast<std::size_t>(slot)]);
        });
        if (count == 0)
            break;
        if (!blocks.Search())
            return MiningFileFailed("the network could not take a record (details in the log)");
        for (int r = 0; r < count; ++r) {
            if (blocks.Deleted(r)) {
                // A deleted record belongs to no cell of this map.
                writer.SetCluster(r, -1);
                continue;
            }
            const Layer::Fit& fit = blocks.FitOf(r);
            // IncrementCell raises the per-cell counts that were cleared above.
            Map_->IncrementCell(fit.Best);
            distanceSum += fit.Distance;
            topographic += fit.Topographic;
            writer.SetCluster(r, fit.Best);
            // Study values are added in file order after the search, so the study's sums do not
            // depend on the thread count.
            study.Add(taken[static_cast<std::size_t>(r)], fit.Best);
            if (MiningFile::ShowRecordCount(progress, ++seen) != 0) {
                // On cancel the current block's changes are still written, but the file keeps its
                // rewrite mark.
                writer.Flush();
                return TrainingResult::Cancelled(File_.FileName(),
                                                 "cancelled while assigning records");
            }
        }
        if (writer.Flush() != 0)
            return MiningFileFailed("a record could not be rewritten");
    }
    // seen counts only non-deleted records, matching Validate's kept count, which is positive, so
    // the divisions below are defined.
    if (seen != Summary_.Records)
        return MiningFileFailed("changed or could not be read while training");
    // The column is named after the map before the map is written: a run that stops between
    // the two leaves a pair that names two maps, which export refuses.
    MapId_ = VisFile::MapIdOf(*Map_);
    if (ClusterColumnWriter::TieToMap(File_, MapId_) != 0)
        return MiningFileFailed(
            "options and profile could not be written back (details in the log)");
    Summary_.QuantizationError = distanceSum / double(seen);
    Summary_.TopographicError = double(topographic) / double(seen);
    Summary_.TotalVariance = Moments_ ? Moments_->TotalVariance() : 0.0;
    // Explained variance is 1 - error / total variance: error 0.02 over variance 0.08 gives 0.75.
    // With zero variance it stays unset.
    if (Summary_.TotalVariance > 0.0)
        Summary_.ExplainedVariance = 1.0 - Summary_.QuantizationError / Summary_.TotalVariance;
    BaseStudy_ = study.Finish(*Map_, Settings_.Side, Summary_.Deleted);
    BaseStudy_->SetNames(Profile_->GetOriginalFileName(), Profile_->GetDataFileName());
    return {};
}

TrainingResult MapTrainer::Assemble(VisFile& vis, Progress* progress) {
    if (!Net_ || !BaseStudy_)
        return OutOfOrder();
    const Profile& profile = *Profile_;
    // vis takes ownership of the study and the network, and Map_ still points to the layer inside
    // the moved network.
    vis.LeadWord = LEAD_WORD;
    vis.WordA = Settings_.Epochs;
    vis.WordB = static_cast<std::int32_t>(Summary_.Steps);
    vis.MiningFilePath = File_.FileName();
    vis.MapId = MapId_;
    vis.MiningNames.clear();
    for (int v : Mining_)
        vis.MiningNames.push_back(profile.GetName(v));
    vis.MiningIndexes.assign(Mining_.begin(), Mining_.end());
    vis.TheProfile = CopyOf(profile);
    vis.BaseStudy = std::move(BaseStudy_);
    vis.Net = std::move(Net_);
    vis.Kohonen = Map_;
    vis.Side = Settings_.Side;

    CreateClusterColors(Settings_.Segments);
    vis.Clusters = std::make_unique<DispClusters>(vis.Side, vis.BaseStudy->VarCount());
    vis.Clusters->SetBaseStudy(vis.BaseStudy.get());
    for (const std::string& name : vis.MiningNames)
        vis.Clusters->SetName(name);
    vis.Clusters->SetLayer(Map_);
    ShowStep(progress, "Segmenting the map", "Restart");
    // AutoSegment returns 0 on success, 1 on cancel, and any other value on failure.
    const int segmented = vis.Clusters->AutoSegment(Map_, Settings_.Segments, progress);
    if (segmented == 1)
        return TrainingResult::Cancelled(Settings_.VisFile, "segmentation cancelled");
    if (segmented != 0)
        return VisFileFailed("the map could not be segmented (details in the log)");
    vis.SegmentCount = Settings_.Segments;
    Summary_.Segments = Settings_.Segments;

    vis.Errors = std::make_unique<DispError>();
    DispError& errors = *vis.Errors;
    // The error history fills the viewer's error graph, with its storage size and counter both
    // equal to the point count.
    errors.ErrorArray = History_;
    errors.StorageSize = static_cast<int>(History_.size());
    errors.FileCounter = static_cast<int>(History_.size());
    errors.StepsPerPoint = Summary_.StepsPerPoint;
    errors.Maximum = 0.0;
    errors.Minimum = 0.0;
    for (double e : History_) {
        errors.Maximum = std::max(errors.Maximum, e);
        errors.Minimum = std::min(errors.Minimum, e);
    }
    Summary_.ErrorPoints = static_cast<int>(History_.size());
    return {};
}

TrainingResult MapTrainer::Run(BdfFile& file, const std::vector<int>& mining,
                               const Settings& settings, Progress* progress, Summary& summary) {
    // Each step runs only if the one before it succeeded. The summary is copied out even after a
    // failure, so the caller sees the counts reached.
    MapTrainer trainer(file, mining, settings);
    TrainingResult result = trainer.Validate();
    if (result.Ok())
        result = trainer.BuildNetwork();
    if (result.Ok())
        result = trainer.Train(progress);
    if (result.Ok())
        result = trainer.Assign(progress);
    VisFile vis;
    if (result.Ok())
        result = trainer.Assemble(vis, progress);
    // The visualization file is written only after every step has succeeded.
    if (result.Ok() && vis.Write(settings.VisFile) != 0)
        result = TrainingResult::Failed(settings.VisFile, "cannot be written");
    summary = trainer.GetSummary();
    if (result.Ok() && progress)
        progress->MakeVisible(0);
    return result;
}
